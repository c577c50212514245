#include "ui/controls/TextInputTraits.h"

namespace ui {

Qt::InputMethodHints inputMethodHintsFor(KeyboardType type)
{
    switch (type) {
    case KeyboardType::NumberPad: return Qt::ImhDigitsOnly;
    case KeyboardType::DecimalPad: return Qt::ImhFormattedNumbersOnly;
    case KeyboardType::PhonePad:
    case KeyboardType::NamePhonePad: return Qt::ImhDialableCharactersOnly;
    case KeyboardType::EmailAddress: return Qt::ImhEmailCharactersOnly;
    case KeyboardType::Url:
    case KeyboardType::WebSearch: return Qt::ImhUrlCharactersOnly;
    case KeyboardType::AsciiCapable: return Qt::ImhLatinOnly;
    case KeyboardType::NumbersAndPunctuation:
    case KeyboardType::Twitter:
    case KeyboardType::Default: break;
    }
    return Qt::ImhNone;
}

} // namespace ui
