#include "desk/shell/Popups.h"

QHash<quint32, quint32> g_popups;
