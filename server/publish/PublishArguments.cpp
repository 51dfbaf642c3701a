#include "server/publish/PublishArguments.h"

#include "server/app/ServerOptions.h"

using namespace Qt::StringLiterals;

namespace {

struct Subcommand {
    QStringList words;
    int nOperands;
    QStringList options;
    QStringList required;
};

const QList<Subcommand>& Subcommands() {
    static const QStringList gameOptions{u"title"_s,        u"icon"_s, u"info"_s, u"exe"_s,
                                         u"download-url"_s, u"site"_s, u"intro"_s};
    static const QStringList toolOptions{u"type"_s, u"game"_s, u"title"_s, u"package"_s,
                                         u"url"_s,  u"exe"_s,  u"icon"_s,  u"info"_s};
    static const QList<Subcommand> subcommands{
        {{u"game"_s, u"add"_s}, 1, gameOptions, {u"title"_s}},
        {{u"game"_s, u"update"_s}, 1, gameOptions, {}},
        {{u"tool"_s, u"add"_s}, 1, toolOptions, {u"type"_s, u"title"_s}},
        {{u"tool"_s, u"update"_s}, 1, toolOptions, {}},
        {{u"withdraw"_s, u"game"_s}, 1, {}, {}},
        {{u"withdraw"_s, u"tool"_s}, 1, {}, {}},
        {{u"order"_s}, 2, {}, {}},
        {{u"client"_s, u"publish"_s},
         0,
         {u"package"_s, u"version"_s, u"rollout"_s},
         {u"package"_s, u"version"_s}},
        {{u"client"_s, u"rollout"_s}, 1, {}, {}},
        {{u"client"_s, u"halt"_s}, 0, {u"reason"_s}, {}},
        {{u"show"_s}, 0, {}, {}},
    };
    return subcommands;
}

const Subcommand* Find(const QStringList& words) {
    for (const Subcommand& subcommand : Subcommands()) {
        if (words.mid(0, subcommand.words.size()) == subcommand.words)
            return &subcommand;
    }
    return nullptr;
}

QString Check(const PublishArguments& arguments) {
    const Subcommand* pSubcommand = Find(arguments.words);
    if (!pSubcommand)
        return u"unknown subcommand: "_s + arguments.words.join(u' ');
    if (arguments.words.size() != pSubcommand->words.size() + pSubcommand->nOperands)
        return u"%1 takes %2 operand(s)"_s.arg(pSubcommand->words.join(u' '))
            .arg(pSubcommand->nOperands);
    for (auto it = arguments.options.begin(); it != arguments.options.end(); ++it) {
        if (!pSubcommand->options.contains(it.key()))
            return u"%1 takes no --%2"_s.arg(pSubcommand->words.join(u' '), it.key());
    }
    for (const QString& strRequired : pSubcommand->required) {
        if (arguments.options.value(strRequired).isEmpty())
            return u"%1 needs --%2"_s.arg(pSubcommand->words.join(u' '), strRequired);
    }
    return {};
}

// catalog, sign-key and codepage of the server's own config file, where the command line has none.
QString TakeConfig(const QString& strPath, PublishArguments& arguments) {
    const CommandLine server = ParseServerOptions({u"jovra-server"_s, u"--config"_s, strPath});
    if (!server.options)
        return server.strMessage;
    if (arguments.strCatalogDir.isEmpty())
        arguments.strCatalogDir = server.options->strCatalogDir;
    if (arguments.strSignKeyPath.isEmpty())
        arguments.strSignKeyPath = server.options->strSignKeyPath;
    if (!arguments.bCodePageGiven)
        arguments.strCodePage = server.options->strCodePage;
    return {};
}

} // namespace

PublishArguments ParsePublishArguments(const QStringList& args) {
    PublishArguments arguments;
    arguments.strCodePage = ServerOptions().strCodePage;
    QString strConfig;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& strArg = args[i];
        if (strArg == u"--dry-run") {
            arguments.bDryRun = true;
        } else if (strArg == u"--help" || strArg == u"-h") {
            arguments.bHelp = true;
            return arguments;
        } else if (strArg.startsWith(u"--")) {
            if (i + 1 == args.size()) {
                arguments.strError = strArg + u" needs a value"_s;
                return arguments;
            }
            const QString strName = strArg.mid(2);
            const QString& strValue = args[++i];
            if (strName == u"catalog")
                arguments.strCatalogDir = strValue;
            else if (strName == u"sign-key")
                arguments.strSignKeyPath = strValue;
            else if (strName == u"config")
                strConfig = strValue;
            else if (strName != u"codepage")
                arguments.options.insert(strName, strValue);
            if (strName == u"codepage") {
                arguments.strCodePage = strValue;
                arguments.bCodePageGiven = true;
            }
        } else {
            arguments.words << strArg;
        }
    }
    if (!strConfig.isEmpty())
        arguments.strError = TakeConfig(strConfig, arguments);
    if (!arguments.strError.isEmpty())
        return arguments;
    if (arguments.strCatalogDir.isEmpty())
        arguments.strError = u"publish needs --catalog DIR or a --config FILE that names one"_s;
    else
        arguments.strError = Check(arguments);
    return arguments;
}

QString PublishUsage() {
    return uR"(jovra-server publish [--config FILE] [--catalog DIR] [--sign-key FILE] [--codepage NAME]
                     [--dry-run] SUBCOMMAND
  game add|update ID [--title T] [--icon FILE] [--info T] [--exe NAME] [--download-url A]
                     [--site A] [--intro A]
  tool add|update ID [--type N] [--game ID] [--title T] [--package FILE | --url A] [--exe PATH]
                     [--icon FILE] [--info T]
  withdraw game|tool ID
  order GAME POSITION
  client publish --package FILE --version V [--rollout PERCENT]
  client rollout PERCENT
  client halt [--reason T]
  show)"_s;
}
