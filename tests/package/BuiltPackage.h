#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

// The package strName_<version>_<arch>.deb that the target "package" built (scripts/test builds
// it before the tests); empty when there is none.
QString BuiltPackage(const QString& strName);

// Exit code and merged output of a tool run to its end; -1 when it did not end normally.
std::pair<int, QString> RunTool(const QString& strProgram, const QStringList& args);

// The package Suite::PackageName() unpacked into a scratch root, once for all tests of the suite,
// as dpkg would install it.
template <typename Suite> class UnpackedPackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pRoot = new QTemporaryDir;
        s_strPackage = BuiltPackage(Suite::PackageName());
        if (!s_strPackage.isEmpty())
            s_unpack = RunTool(QStringLiteral("dpkg-deb"),
                               {QStringLiteral("-x"), s_strPackage, s_pRoot->path()});
    }
    static void TearDownTestSuite() {
        delete s_pRoot;
        s_pRoot = nullptr;
    }

    void SetUp() override {
        ASSERT_FALSE(s_strPackage.isEmpty()) << "no package: build the target package first";
        ASSERT_EQ(s_unpack.first, 0) << s_unpack.second.toStdString();
    }

    static QString Root(const QString& strPath) { return s_pRoot->path() + strPath; }

    static inline QTemporaryDir* s_pRoot = nullptr;
    static inline QString s_strPackage;
    static inline std::pair<int, QString> s_unpack{-1, QString()};
};
