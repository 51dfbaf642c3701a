#include "tests/desk/shell/EntriesFixture.h"

#include "common/ini/ProfileFile.h"
#include "common/platform/ProgramStart.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/TileMenu.h"
#include "desk/shell/MainControls.h"
#include "tests/support/QuietDeskContext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An upper limit in milliseconds; the wait ends as soon as its condition holds.
constexpr int WAIT_MS = 10000;

// Keys count from 1. For TITLE with the values T401 and T402 the result is "[TITLE]", "1=T401",
// "2=T402", each on its own line; the optional first line goes between the heading and the keys
// and must bring its own line break.
QByteArray Section(const char* pszName, const QList<QByteArray>& values,
                   const QByteArray& baFirstLine = {}) {
    QByteArray baText = QByteArray("[") + pszName + "]\n" + baFirstLine;
    for (qsizetype i = 0; i < values.size(); ++i)
        baText += QByteArray::number(i + 1) + '=' + values[i] + '\n';
    return baText;
}

} // namespace

// Turns rows into columns: each field gets a section of its own, and a row is held together by
// using the same key in all of them. Only the index section, whose name differs between files,
// carries the ids and SIZE.
QByteArray ToolCatalogText(const char* pszIndex, std::initializer_list<CToolRow> rows) {
    QList<QByteArray> ids, titles, types, urls, exeNames, installed, gameIds;
    for (const CToolRow& row : rows) {
        ids << QByteArray::number(row.nId);
        titles << "T" + QByteArray::number(row.nId);
        types << QByteArray::number(row.nType);
        urls << row.pszUrl;
        exeNames << row.pszExeName;
        installed << QByteArray::number(row.nInstalled);
        gameIds << QByteArray::number(row.nGameId);
    }
    return Section(pszIndex, ids, "SIZE=" + QByteArray::number(rows.size()) + '\n') +
           Section("TITLE", titles) + Section("TYPE", types) + Section("URL", urls) +
           Section("EXENAME", exeNames) + Section("INSTALLED", installed) +
           Section("GAMEID", gameIds);
}

void EntriesFixture::SetUp() {
    CSettingsFixture::SetUp();
    // Opening a file for writing does not create its folder, so the folders come first.
    for (const char* pszFolder : {"GameIcon", "GameTool", "ToolIcon", "LocalGameTool"})
        ASSERT_TRUE(QDir(m_strAppDir).mkpath(QLatin1String(pszFolder)));
    Write(u"gamecfg.dat"_s,
          "[NETGAME]\nSIZE=2\n1=1234\n2=12345\n"
          "[TITLE]\n1=小游戏\n2=大游戏\n"
          "[DOWNURL]\n1=http://127.0.0.1:1/down/1234\n2=http://127.0.0.1:1/down/12345\n"
          "[SITE]\n1=http://127.0.0.1:1/site/1234\n2=http://127.0.0.1:1/site/12345\n"
          "[SHOWWEB]\n1=http://127.0.0.1:1/web/1234\n2=http://127.0.0.1:1/web/12345\n");
    // These bytes are no real picture; EntriesManageTest compares icon paths, not pixels.
    Write(u"GameIcon/1234.png"_s, "png");
    Write(u"GameIcon/12345.png"_s, "png");
    Write(u"GameTool/1234.dat"_s,
          ToolCatalogText("TOOL", {{401, 191, "", "run.sh", 1},
                                   {402, 191, "http://127.0.0.1:1/p/402.zip", "run.sh"},
                                   {406, 190, "http://127.0.0.1:1/big/406"}}));
    // A link whose address is a program of the installation.
    const QByteArray baProgram = (m_strAppDir + u"LocalGameTool/501/bin/run.sh"_s).toUtf8();
    Write(u"Normalcfg.dat"_s,
          ToolCatalogText("NormalTool", {{501, 187, "", "bin\\run.sh", 1},
                                         {502, 187, "http://127.0.0.1:1/p/502.zip", "run.sh"},
                                         {503, 187},
                                         {504, 189, "http://127.0.0.1:1/link/504"},
                                         {505, 188, "http://127.0.0.1:1/small/505"},
                                         {1, 188, "http://127.0.0.1:1/small/1"},
                                         {507, 187, "", "../501/bin/run.sh", 1},
                                         {508, 189, baProgram.constData()},
                                         {311, 192},
                                         {322, 187, "http://127.0.0.1:1/web/322"}}));
    // These are the programs of the two installed tools. Entry 507 has no script of its own: its
    // program name climbs out of its folder to the one of 501.
    WriteRecorder(u"LocalGameTool/501/bin/run.sh"_s);
    WriteRecorder(u"LocalGameTool/401/run.sh"_s);
}

void EntriesFixture::TearDown() {
    CSettingsFixture::TearDown();
}

std::unique_ptr<CJovraDlg> EntriesFixture::Open() {
    CJovraDlgContext context = QuietDeskContext(m_strAppDir, m_prompts);
    context.m_settings.m_nServerPort = m_reportServer.Port();
    context.m_settings.m_strWineProgram = m_strWineProgram;
    context.m_fnOpenWebPopup = [this](int nType, const QString& strTitle, const QString& strUrl,
                                      quint32 nEntryId, QObject* pOwner) {
        m_popups.append({nType, strTitle, strUrl, nEntryId, pOwner});
        return true;
    };
    context.m_fnStartDownload = [this](QWidget*, const CGameTool& tool) {
        m_downloads.append(tool.m_nId);
    };
    context.m_fnAskFeedback = m_fnAskFeedback;
    auto pDlg = std::make_unique<CJovraDlg>(context);
    pDlg->InitDialog();
    pDlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
    return pDlg;
}

void EntriesFixture::Write(const QString& strRelative, const QByteArray& baText) const {
    QFile file(m_strAppDir + strRelative);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(baText);
}

void EntriesFixture::WriteMyList(std::initializer_list<CToolRow> rows) const {
    Write(u"Usedcfg.dat"_s, ToolCatalogText("TOOL", rows));
}

void EntriesFixture::WriteRecorder(const QString& strRelative) const {
    const QString strPath = m_strAppDir + strRelative;
    // Creates missing parent folders as well, such as "games" or "sentinel", which SetUp() does
    // not make.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(strPath).path()));
    const QString strLog = m_dir.OutsidePath(u"started.log"_s);
    // The script appends its own path and its working folder, separated by a bar, so starts from
    // several programs collect in one log in the order they were logged.
    Write(strRelative,
          "#!/bin/sh\nprintf '%s|%s\\n' \"$0\" \"$(pwd)\" >> '" + strLog.toUtf8() + "'\n");
    // Has to follow the write, which creates the file without the right to execute it.
    ASSERT_TRUE(
        QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void EntriesFixture::SetAutomin(bool bOn) const {
    WriteSystemSection(bOn ? "automin=1\n" : "automin=0\n");
}

CShowBox* EntriesFixture::ToolTile(CShowView* pView, int nId) {
    for (CShowBox* pTile : pView->ToolTiles()) {
        if (pTile->m_nId == nId)
            return pTile;
    }
    return nullptr;
}

// Switches to the online tab and double-clicks the game first, as its entries are looked up among
// the tool tiles of that view. The result is null when the opened game has no such entry.
CShowBox* EntriesFixture::GameEntryTile(CJovraDlg& dlg, int nGameId, int nId) {
    dlg.OnCommand(IDC_TAB_NET);
    for (CShowBox* pGameTile : dlg.m_pNetView->GameTiles()) {
        if (pGameTile->m_nId == nGameId)
            QTest::mouseDClick(pGameTile, Qt::LeftButton);
    }
    return ToolTile(dlg.m_pNetView, nId);
}

void EntriesFixture::Run(CShowBox* pTile) {
    ASSERT_NE(pTile, nullptr);
    pTile->OnCommand(TILE_CMD_RUN);
}

QStringList EntriesFixture::Started() const {
    QFile file(m_dir.OutsidePath(u"started.log"_s));
    // No log yet simply means that nothing has started, so this is an empty list and not a
    // failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool EntriesFixture::WaitForStarts(int nCount) const {
    // Accepts more starts than asked for, so callers compare the list itself when extra ones
    // matter.
    return QTest::qWaitFor([&] { return Started().size() >= nCount; }, WAIT_MS);
}

void EntriesFixture::ExpectNothingStarted() const {
    // With two lines logged before, this waits for a third and expects the old two followed by the
    // sentinel. A stray program would put another line in the list and break the comparison.
    const QStringList before = Started();
    WriteRecorder(u"sentinel/sentinel.sh"_s);
    ASSERT_TRUE(StartProgram(m_strAppDir + u"sentinel/sentinel.sh"_s));
    ASSERT_TRUE(WaitForStarts(int(before.size()) + 1));
    EXPECT_EQ(Started(), before + QStringList{StartLine(u"sentinel/sentinel.sh"_s)});
}

QString EntriesFixture::StartLine(const QString& strRelative) const {
    const QString strPath = m_strAppDir + strRelative;
    // Mirrors the line the recorder script writes. The relative path is appended directly, so the
    // program directory has to end with a slash.
    return strPath + u'|' + QFileInfo(strPath).path();
}

QByteArray EntriesFixture::FileBytes(const QString& strRelative) const {
    QFile file(m_strAppDir + strRelative);
    // The marker keeps a file that is absent apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString EntriesFixture::StoredValue(const QString& strRelative, const QString& strSection,
                                    const QString& strKey) const {
    return ProfileFile(m_strAppDir + strRelative).GetString(strSection, strKey, u"<missing>"_s);
}
