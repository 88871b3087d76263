#pragma once

namespace sivra::app {

// `sivra poster [--out FILE] TEXT...`: looks the text up as `sivra lookup`
// does and writes its poster PNG to FILE (by default a new "SIVRA-….png" in
// the Downloads folder), then prints the path. Needs no display; neither
// reveals the file nor touches the clipboard.
int runPosterCommand(int argc, char** argv);

} // namespace sivra::app
