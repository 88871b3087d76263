#pragma once

#include <QString>

namespace sivra::services {

// The full path of a helper program installed with SIVRA: beside the running
// program in a build tree, else in the install's private folder
// (/usr/libexec/sivra), since users never run helpers themselves.
QString helperProgram(const QString& name);

} // namespace sivra::services
