#pragma once

#include <QLatin1StringView>
#include <QString>

// Program files carry no suffix here: "Jovra_desk", "Jv_Update".
inline constexpr QLatin1StringView PROGRAM_SUFFIX("");

// The folder of the running executable, ending with "/".
QString ProgramDirectory();
