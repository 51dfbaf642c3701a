#pragma once

class QTranslator;

// Qt's own texts, such as the standard buttons of message boxes ("确定", "取消") and its file
// dialog, in Simplified Chinese like the programs' own texts: qtbase_zh_CN from Qt's translations
// folder, installed into the application, which owns it. Returns it, or none when the file is
// missing (Qt's texts then stay English). Call once the application object exists.
QTranslator* InstallQtTranslation();
