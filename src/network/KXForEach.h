#pragma once

// KX_FOR_EACH(M, a, b, c) expands to M(a) M(b) M(c): the record macro applies
// one step to every field name it is given. Each KX_EXPAND level rescans four
// times, so a list may hold up to 256 names.
#define KX_PARENS ()
#define KX_EXPAND(...) KX_EXPAND4(KX_EXPAND4(KX_EXPAND4(KX_EXPAND4(__VA_ARGS__))))
#define KX_EXPAND4(...) KX_EXPAND3(KX_EXPAND3(KX_EXPAND3(KX_EXPAND3(__VA_ARGS__))))
#define KX_EXPAND3(...) KX_EXPAND2(KX_EXPAND2(KX_EXPAND2(KX_EXPAND2(__VA_ARGS__))))
#define KX_EXPAND2(...) KX_EXPAND1(KX_EXPAND1(KX_EXPAND1(KX_EXPAND1(__VA_ARGS__))))
#define KX_EXPAND1(...) __VA_ARGS__

#define KX_FOR_EACH(macro, ...) __VA_OPT__(KX_EXPAND(KX_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define KX_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(KX_FOR_EACH_AGAIN KX_PARENS(macro, __VA_ARGS__))
#define KX_FOR_EACH_AGAIN() KX_FOR_EACH_STEP
