#include "server/console/ConsoleSite.h"

#include "server/console/CatalogPage.h"
#include "server/console/ConsoleApi.h"
#include "server/console/FeedbackPage.h"
#include "server/console/FigurePages.h"
#include "server/console/FormFields.h"
#include "server/console/PageFrame.h"
#include "server/console/PasswordHash.h"
#include "server/console/RandomToken.h"

#include <QFile>
#include <QJsonDocument>

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {

constexpr char kSessionCookie[] = "jovra_session";
constexpr char kLoginCookie[] = "jovra_login";
constexpr qsizetype kTokenSize = 64; // RandomToken's hex digits

// No inline script or style anywhere: scripts, styles and the charts' data are the console's own
// files and API.
constexpr char kPolicy[] = "default-src 'none'; script-src 'self'; style-src 'self'; "
                           "img-src 'self'; connect-src 'self'; form-action 'self'; "
                           "frame-ancestors 'none'; base-uri 'none'";

QByteArray CookieValue(const QByteArray& header, const QByteArray& name) {
    for (const QByteArray& part : header.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.startsWith(name + '='))
            return trimmed.mid(name.size() + 1);
    }
    return {};
}

bool SameToken(const QByteArray& a, const QByteArray& b) {
    return !a.isEmpty() && a.size() == b.size() &&
           sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

ConsoleResponse Redirect(const QByteArray& location) {
    ConsoleResponse response;
    response.nStatus = 303;
    response.AddHeader("Location", location);
    return response;
}

ConsoleResponse Json(const QJsonObject& json, int nStatus = 200) {
    ConsoleResponse response;
    response.nStatus = nStatus;
    response.contentType = "application/json";
    response.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return response;
}

ConsoleResponse Plain(int nStatus, const QString& strText) {
    ConsoleResponse response;
    response.nStatus = nStatus;
    response.contentType = "text/plain; charset=utf-8";
    response.body = strText.toUtf8();
    return response;
}

QByteArray ResourceFile(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr int kShownFeedback = 500;
constexpr int kExportedFeedback = 100000;

// limit=N asks for fewer or more feedback items, up to what an export holds.
int LimitOf(const FormFields& query, int nDefault) {
    bool bOk = false;
    const int nLimit = query.value(u"limit"_s).toInt(&bOk);
    return bOk && nLimit >= 1 ? std::min(nLimit, kExportedFeedback) : nDefault;
}

int DaysOf(const FormFields& query, int nDefault, int nMost) {
    bool bOk = false;
    const int nDays = query.value(u"days"_s).toInt(&bOk);
    return bOk && nDays >= 1 && nDays <= nMost ? nDays : nDefault;
}

// A hash to check against when the name is unknown, so that the answer takes as long as for a
// known name with a wrong password.
const QByteArray& UnknownUserHash() {
    static const QByteArray hash = HashPassword(QString::fromLatin1(RandomToken()));
    return hash;
}

void AddSecurityHeaders(ConsoleResponse& response) {
    response.AddHeader("Content-Security-Policy", kPolicy);
    response.AddHeader("X-Content-Type-Options", "nosniff");
    response.AddHeader("X-Frame-Options", "DENY");
    response.AddHeader("Referrer-Policy", "no-referrer");
    const bool bStatic =
        std::any_of(response.headers.cbegin(), response.headers.cend(),
                    [](const auto& header) { return header.first == "Cache-Control"; });
    if (!bStatic)
        response.AddHeader("Cache-Control", "no-store");
}

} // namespace

ConsoleSite::ConsoleSite(Parts parts)
    : m_parts(parts), m_chartScript(ResourceFile(QStringLiteral(JOVRA_CHARTJS_PATH))) {}

ConsoleResponse ConsoleSite::Handle(const ConsoleRequest& request) {
    ConsoleResponse response;
    try {
        response = Answer(request);
    } catch (const std::exception& failure) {
        // The store is away or failed: the next request tries a new connection.
        m_parts.store.Drop();
        qWarning("console: %s", failure.what());
        response = Plain(503, u"报表库暂时无法访问，请稍后再试。"_s);
    }
    AddSecurityHeaders(response);
    return response;
}

ConsoleResponse ConsoleSite::Answer(const ConsoleRequest& request) {
    if (request.method != "GET" && request.method != "POST") {
        ConsoleResponse response = Plain(405, u"只接受 GET 和 POST 请求。"_s);
        response.AddHeader("Allow", "GET, POST");
        return response;
    }
    const qsizetype nQuery = request.target.indexOf('?');
    const QByteArray path = nQuery < 0 ? request.target : request.target.left(nQuery);
    const QByteArray query = nQuery < 0 ? QByteArray() : request.target.mid(nQuery + 1);
    ConsoleResponse response;
    if (path.startsWith("/static/")) {
        static const QHash<QByteArray, QPair<QString, QByteArray>> files{
            {"/static/console.js", {u":/console/console.js"_s, "text/javascript; charset=utf-8"}},
            {"/static/console.css", {u":/console/console.css"_s, "text/css; charset=utf-8"}},
        };
        if (path == "/static/chart.min.js") {
            response.contentType = "text/javascript; charset=utf-8";
            response.body = m_chartScript;
        } else if (files.contains(path)) {
            response.contentType = files[path].second;
            response.body = ResourceFile(files[path].first);
        } else {
            response = Plain(404, u"没有这个文件"_s);
        }
        response.AddHeader("Cache-Control", "private, max-age=3600");
    } else if (path == "/login") {
        if (request.method == "POST")
            response = Login(request);
        else
            response = SignedIn(request) ? Redirect("/") : LoginForm(request, QString());
    } else if (const std::optional<Caller> caller = SignedIn(request)) {
        if (request.method == "POST") {
            const FormFields fields = ParseFormFields(request.body);
            if (!SameToken(fields.value(u"csrf"_s).toLatin1(), caller->session.csrfToken))
                response = Plain(403, u"请求缺少有效的 CSRF 令牌，已拒绝。"_s);
            else if (path == "/logout")
                response = Logout(request, *caller);
            else
                response = Plain(404, u"没有这个操作"_s);
        } else if (std::optional<ConsoleResponse> api = Api(path, query)) {
            response = *api;
        } else {
            response = Page(path, query, *caller);
        }
    } else if (path.startsWith("/api/") || path == "/feedback.csv") {
        bool bLimited = false;
        const std::optional<Caller> script = BasicSignIn(request, bLimited);
        std::optional<ConsoleResponse> api = script ? Api(path, query) : std::nullopt;
        if (api)
            response = *api;
        else if (bLimited)
            response = Json({{u"error"_s, u"too many failed logins; wait a minute"_s}}, 429);
        else
            response = Json({{u"error"_s, u"login required"_s}}, 401);
    } else {
        response = request.method == "POST" ? Plain(403, u"请先登录。"_s) : Redirect("/login");
    }
    return response;
}

std::optional<ConsoleSite::Caller> ConsoleSite::SignedIn(const ConsoleRequest& request) {
    const QByteArray token = CookieValue(request.cookie, kSessionCookie);
    std::optional<ConsoleSession> session = m_sessions.Find(token);
    if (!session)
        return std::nullopt;
    // A new password or a removed account ends the sessions opened with the old one.
    if (m_parts.accounts.PasswordHashOf(session->strUser) != session->passwordHash) {
        m_sessions.Close(token);
        return std::nullopt;
    }
    return Caller{token, *session};
}

std::optional<ConsoleSite::Caller> ConsoleSite::BasicSignIn(const ConsoleRequest& request,
                                                            bool& bLimited) {
    if (!request.authorization.startsWith("Basic "))
        return std::nullopt;
    if (m_limiter.Blocked(request.strPeer)) {
        bLimited = true;
        return std::nullopt;
    }
    const QString strPair =
        QString::fromUtf8(QByteArray::fromBase64(request.authorization.mid(6).trimmed()));
    const qsizetype nColon = strPair.indexOf(u':');
    const QString strUser = strPair.left(nColon);
    const std::optional<QByteArray> hash =
        nColon > 0 ? m_parts.accounts.PasswordHashOf(strUser) : std::nullopt;
    if (!VerifyPassword(hash.value_or(UnknownUserHash()), strPair.mid(nColon + 1)) || !hash) {
        m_limiter.Failed(request.strPeer);
        return std::nullopt;
    }
    return Caller{QByteArray(), {strUser, QByteArray(), *hash}};
}

QByteArray ConsoleSite::SessionCookie(const QByteArray& value, bool bEnd) const {
    QByteArray cookie = value + "; Path=/; HttpOnly; SameSite=Strict";
    if (m_parts.bTls)
        cookie += "; Secure";
    if (bEnd)
        cookie += "; Max-Age=0";
    return cookie;
}

ConsoleResponse ConsoleSite::LoginForm(const ConsoleRequest& request, const QString& strError,
                                       int nStatus) {
    // The login form's token is a cookie of its own until there is a session to hold one. A token
    // the browser has is kept, so that a page opened meanwhile, or the icon it asks for, cannot
    // outdate a form it shows.
    QByteArray token = CookieValue(request.cookie, kLoginCookie);
    if (token.size() != kTokenSize)
        token = RandomToken();
    ConsoleResponse response;
    response.nStatus = nStatus;
    response.body = LoginPage(token, strError);
    response.AddHeader("Set-Cookie", SessionCookie(QByteArray(kLoginCookie) + '=' + token, false));
    return response;
}

ConsoleResponse ConsoleSite::Login(const ConsoleRequest& request) {
    const FormFields fields = ParseFormFields(request.body);
    if (!SameToken(fields.value(u"csrf"_s).toLatin1(), CookieValue(request.cookie, kLoginCookie)))
        return LoginForm(request, u"登录表单已失效，请重新输入。"_s, 403);
    if (m_limiter.Blocked(request.strPeer))
        return LoginForm(request, u"登录失败次数过多，请一分钟后再试。"_s, 429);
    const QString strUser = fields.value(u"user"_s);
    const std::optional<QByteArray> hash = m_parts.accounts.PasswordHashOf(strUser);
    if (!VerifyPassword(hash.value_or(UnknownUserHash()), fields.value(u"password"_s)) || !hash) {
        m_limiter.Failed(request.strPeer);
        return LoginForm(request, u"用户名或密码不正确。"_s, 401);
    }
    ConsoleResponse response = Redirect("/");
    response.AddHeader(
        "Set-Cookie",
        SessionCookie(QByteArray(kSessionCookie) + '=' + m_sessions.Open(strUser, *hash), false));
    response.AddHeader("Set-Cookie", SessionCookie(QByteArray(kLoginCookie) + '=', true));
    return response;
}

ConsoleResponse ConsoleSite::Logout(const ConsoleRequest&, const Caller& caller) {
    m_sessions.Close(caller.token);
    ConsoleResponse response = Redirect("/login");
    response.AddHeader("Set-Cookie", SessionCookie(QByteArray(kSessionCookie) + '=', true));
    return response;
}

ConsoleResponse ConsoleSite::Page(const QByteArray& path, const QByteArray& query,
                                  const Caller& caller) {
    const FormFields fields = ParseFormFields(query);
    const QString& strUser = caller.session.strUser;
    const QByteArray& csrf = caller.session.csrfToken;
    ConsoleResponse response;
    if (path == "/") {
        const int nDays = DaysOf(fields, 30, 90);
        response.body = FramedPage(ConsolePage::Overview, strUser, csrf,
                                   OverviewContent(m_parts.figures.Active(), nDays));
    } else if (path == "/versions") {
        response.body = FramedPage(
            ConsolePage::Versions, strUser, csrf,
            VersionsContent(m_parts.figures.Offers(), m_parts.catalog.Inspect().snapshot));
    } else if (path == "/tools") {
        const int nDays = DaysOf(fields, 30, 90);
        response.body = FramedPage(ConsolePage::Tools, strUser, csrf,
                                   ToolsContent(m_parts.figures.TopTools(nDays, 20),
                                                m_parts.catalog.Inspect().snapshot, nDays));
    } else if (path == "/feedback") {
        const FeedbackFilter filter = FeedbackFilterOf(fields, kShownFeedback);
        response.body =
            FramedPage(ConsolePage::Feedback, strUser, csrf,
                       FeedbackContent(m_parts.figures.Feedback(filter), fields,
                                       m_parts.catalog.Inspect().snapshot, kShownFeedback));
    } else if (path == "/catalog") {
        response.body = FramedPage(ConsolePage::Catalog, strUser, csrf,
                                   CatalogContent(m_parts.catalog.Inspect()));
    } else {
        response = Plain(404, u"没有这个页面"_s);
    }
    return response;
}

std::optional<ConsoleResponse> ConsoleSite::Api(const QByteArray& path, const QByteArray& query) {
    const FormFields fields = ParseFormFields(query);
    ConsoleFigures& figures = m_parts.figures;
    if (path == "/api/overview")
        return Json(OverviewJson(figures, DaysOf(fields, 30, 400)));
    if (path == "/api/versions")
        return Json(VersionsJson(figures));
    if (path == "/api/tools")
        return Json(
            ToolsJson(figures, m_parts.catalog.Inspect().snapshot, DaysOf(fields, 30, 400)));
    if (path == "/api/feedback")
        return Json(FeedbackJson(
            figures.Feedback(FeedbackFilterOf(fields, LimitOf(fields, kShownFeedback)))));
    if (path == "/api/catalog")
        return Json(CatalogJson(m_parts.catalog.Inspect()));
    if (path == "/feedback.csv") {
        ConsoleResponse response;
        response.contentType = "text/csv; charset=utf-8";
        response.body = FeedbackCsv(
            figures.Feedback(FeedbackFilterOf(fields, LimitOf(fields, kExportedFeedback))),
            m_parts.catalog.Inspect().snapshot);
        response.AddHeader("Content-Disposition", "attachment; filename=\"jovra-feedback.csv\"");
        return response;
    }
    return std::nullopt;
}
