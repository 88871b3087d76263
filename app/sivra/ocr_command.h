#pragma once

namespace sivra::app {

// `sivra ocr PATH`: the ocr_image command without a display. Prints the
// cleaned text (status 0, also when empty) or the error text on standard
// error (status 1).
int runOcrCommand(int argc, char** argv);

} // namespace sivra::app
