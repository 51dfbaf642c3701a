#pragma once

#include <QString>
#include <QStringList>

// Writes each text as one seed file, UTF-8, into the folder given as the only argument.
int WriteSeeds(int argc, char** argv, const QStringList& seeds);

// Fields joined at DC1.
QString Fields(const QStringList& fields);
