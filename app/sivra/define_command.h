#pragma once

namespace sivra::app {

// `sivra define WORD [--json]`: the word's card from the offline glossary;
// exit status 1, with a message, when the glossary has no entry for it.
int runDefineCommand(int argc, char** argv);

} // namespace sivra::app
