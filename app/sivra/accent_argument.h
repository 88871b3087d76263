#pragma once

namespace sivra::app {

// The IPA accent of a command: "--accent us|uk" (or "--accent=…") among its
// arguments, which is taken out of them, else the stored setting 音标.
// False for an accent that is neither.
bool applyAccentArgument(int& argc, char** argv);

} // namespace sivra::app
