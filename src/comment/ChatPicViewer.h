#pragma once

// Lets a chat's picture rows open the full-screen viewer over their picture:
// the rows live below this library and take the attach function from here.
namespace ChatPicViewer {

void install();

} // namespace ChatPicViewer
