#pragma once

// Hands the chat's input bar the face keyboard and the album picker of the
// comment input: the chat lives below this library and takes their makers
// from here.
namespace ChatInputBoards {

void install();

} // namespace ChatInputBoards
