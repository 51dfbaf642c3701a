#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An X server of this process on a display number it picks, as a user's desktop without a GPU
// has one: a GL context there loads Mesa's software driver. It ends with the object.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":<number>"; empty when Xvfb did not start.
    const QString& Display() const { return m_strDisplay; }
    // xdotool on this display, as a player's mouse and keyboard; its output, empty when it
    // failed.
    QString XDoTool(const QStringList& args) const;

private:
    QProcess m_server;
    QString m_strDisplay;
};
