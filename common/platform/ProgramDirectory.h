#pragma once

#include <QLatin1StringView>
#include <QString>

// Program files carry no suffix here: "Jovra_desk", "Jv_Update", "Jovra_web".
inline constexpr QLatin1StringView PROGRAM_SUFFIX("");

// The desktop's web helper, which shows its web popups.
inline constexpr QLatin1StringView WEB_HELPER_NAME("Jovra_web");

// The folder of the running executable, ending with "/".
QString ProgramDirectory();
