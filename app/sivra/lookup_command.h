#pragma once

namespace sivra::app {

// `sivra lookup TEXT...`: the whole lookup on the joined text, printed as one
// JSON object. Needs no display.
int runLookupCommand(int argc, char** argv);

} // namespace sivra::app
