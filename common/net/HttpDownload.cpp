/*
 * Runs an HTTP transfer on the calling thread and hands the body to callbacks as it arrives. Run()
 * and RunToFile() go through Fetch(), which publishes a Transfer on its stack in m_pActive so that
 * Cancel() can reach it. Transfer drives libcurl's multi loop, and blocks come back through
 * ReceiveBlock() into Deliver(), which tests cancellation, the head check, the sink and the
 * progress callback in that order. The flags set on the way let Finish() tell apart causes that
 * libcurl reports as the same write error.
 */
#include "common/net/HttpDownload.h"

#include "common/net/CurlLibrary.h"
#include "common/net/ResponseHead.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

static HttpDownload::Result Failure(HttpDownload::Outcome eOutcome, const QString& strReason) {
    HttpDownload::Result result;
    result.eOutcome = eOutcome;
    result.strReason = strReason;
    return result;
}

// One transfer: an easy handle driven by its own multi handle, so that Cancel() can wake the
// wait for data at once instead of at the next block.
struct HttpDownload::Transfer {
    static constexpr long ReceiveBufferBytes = 512 * 1024;

    // Holds references only, so the owner and the callbacks must outlive it. Either handle may
    // come back null, which Run() reports.
    Transfer(const CurlLibrary& curl, HttpDownload& owner, const HeadCheck& headCheck,
             const Sink& sink, const Progress& progress)
        : m_curl(curl), m_owner(owner), m_headCheck(headCheck), m_sink(sink), m_progress(progress),
          m_pEasy(curl.easy_init()), m_pMulti(curl.multi_init()) {}

    // The easy handle has to leave the multi handle before either is cleaned up, and the header
    // list must last as long as the easy handle that uses it.
    ~Transfer() {
        if (m_bAdded)
            m_curl.multi_remove_handle(m_pMulti, m_pEasy);
        m_curl.multi_cleanup(m_pMulti);
        m_curl.easy_cleanup(m_pEasy);
        m_curl.slist_free_all(m_pHeaders);
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // multi_wakeup() may be called from another thread while the transfer runs. A wake-up that
    // arrives before the poll begins is not lost: the next poll returns at once.
    void WakeUp() {
        if (m_pMulti)
            m_curl.multi_wakeup(m_pMulti);
    }

    Result Run(const Options& options, const QString& strUrl, const QByteArrayList& headers) {
        if (!m_pEasy || !m_pMulti)
            return Failure(Outcome::TransferError, QStringLiteral("libcurl could not start"));
        if (const CURLcode eCode = Configure(options, strUrl, headers); eCode != CURLE_OK)
            return Finish(eCode);
        if (const CURLMcode eMulti = m_curl.multi_add_handle(m_pMulti, m_pEasy); eMulti != CURLM_OK)
            return Failure(Outcome::TransferError,
                           QString::fromUtf8(m_curl.multi_strerror(eMulti)));
        m_bAdded = true;

        int nRunning = 1;
        CURLMcode eMulti = CURLM_OK;
        // nRunning starts at 1 to enter the loop and falls to 0 when the transfer ends, after
        // which there is nothing to poll for. The 1000 ms only bound the wait; data or a wake-up
        // ends it sooner.
        while (eMulti == CURLM_OK && nRunning > 0 && !m_owner.IsCancelled()) {
            eMulti = m_curl.multi_perform(m_pMulti, &nRunning);
            if (eMulti == CURLM_OK && nRunning > 0)
                eMulti = m_curl.multi_poll(m_pMulti, nullptr, 0, 1000, nullptr);
        }
        if (eMulti != CURLM_OK)
            return Failure(Outcome::TransferError,
                           QString::fromUtf8(m_curl.multi_strerror(eMulti)));
        // Still running without an error means that the loop stopped for the cancel flag. A
        // transfer that ended first goes on to Finish() with its own result.
        if (nRunning > 0)
            return Cancelled();

        int nQueued = 0;
        // multi_perform() returns errors of the multi handle alone; how this transfer ended comes
        // as a message.
        const CURLMsg* pMessage = m_curl.multi_info_read(m_pMulti, &nQueued);
        if (!pMessage || pMessage->msg != CURLMSG_DONE)
            return Failure(Outcome::TransferError, QStringLiteral("the transfer left no result"));
        return Finish(pMessage->data.result);
    }

private:
    CURLcode Configure(const Options& options, const QString& strUrl,
                       const QByteArrayList& headers) {
        // Addresses may hold spaces or Chinese file names; libcurl takes them percent-encoded.
        const QByteArray url = QUrl(strUrl).toEncoded();
        // libcurl copies string options, so url and caFile may be locals. It uses the error buffer
        // and the header list in place, which is why those are members.
        const QByteArray caFile = QFile::encodeName(options.strCaFile);
        CURLcode eCode = CURLE_OK;
        // After the first rejected option the remaining calls do nothing, so eCode keeps the first
        // error.
        const auto Set = [&](CURLoption eOption, auto value) {
            if (eCode == CURLE_OK)
                eCode = m_curl.easy_setopt(m_pEasy, eOption, value);
        };
        Set(CURLOPT_ERRORBUFFER, m_szError);
        Set(CURLOPT_URL, url.constData());
        // Keeps libcurl from using signals for timeouts, which does not suit transfers on worker
        // threads.
        Set(CURLOPT_NOSIGNAL, 1L);
        // Addresses come from the server: only web downloads, never local files or other schemes.
        Set(CURLOPT_PROTOCOLS_STR, "http,https");
        Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        Set(CURLOPT_FOLLOWLOCATION, 1L);
        // libcurl reads numeric options as long from a variable argument list, so an int has to be
        // widened.
        Set(CURLOPT_MAXREDIRS, long(options.nMaxRedirects));
        // A status of 400 or above ends the transfer as CURLE_HTTP_RETURNED_ERROR, so an error
        // page does not reach the sink as the body.
        Set(CURLOPT_FAILONERROR, 1L);
        Set(CURLOPT_CONNECTTIMEOUT, long(options.nConnectTimeoutSeconds));
        Set(CURLOPT_LOW_SPEED_LIMIT, long(options.nLowSpeedBytesPerSecond));
        Set(CURLOPT_LOW_SPEED_TIME, long(options.nLowSpeedSeconds));
        // Packages are large: the default 16 KB receive buffer makes every block a system call
        // and a sink write, and halves the throughput on a fast link.
        Set(CURLOPT_BUFFERSIZE, ReceiveBufferBytes);
        Set(CURLOPT_WRITEFUNCTION, &Transfer::ReceiveBlock);
        Set(CURLOPT_WRITEDATA, this);
        if (!caFile.isEmpty())
            Set(CURLOPT_CAINFO, caFile.constData());
        for (const QByteArray& header : headers)
            m_pHeaders = m_curl.slist_append(m_pHeaders, header.constData());
        if (m_pHeaders)
            Set(CURLOPT_HTTPHEADER, m_pHeaders);
        return eCode;
    }

    // A return value other than nBytes makes libcurl stop with a write error. The object comes in
    // through CURLOPT_WRITEDATA because libcurl calls a plain function.
    static size_t ReceiveBlock(char* pData, size_t nSize, size_t nCount, void* pTransfer) {
        const size_t nBytes = nSize * nCount;
        return static_cast<Transfer*>(pTransfer)->Deliver(pData, qsizetype(nBytes)) ? nBytes : 0;
    }

    bool Deliver(const char* pData, qsizetype nBytes) {
        if (m_owner.IsCancelled() || !HeadAccepted())
            return false;
        if (!m_sink(QByteArrayView(pData, nBytes))) {
            m_bSinkRefused = true;
            return false;
        }
        // Counted only once the sink has taken the block, so progress and Result leave out refused
        // bytes.
        m_nReceived += nBytes;
        if (m_progress && !m_progress(m_nReceived, Total())) {
            // Sets the same flag as Cancel(), so Finish() reports Cancelled and not a write error.
            m_owner.m_bCancelled = true;
            return false;
        }
        return true;
    }

    // Asked once, before the first block or at the end of an empty body.
    bool HeadAccepted() {
        if (!m_bHeadChecked && m_headCheck) {
            m_bHeadChecked = true;
            // The answer is stored for later blocks: the check of a resumable download may empty
            // the .part and must not run again in mid-body.
            m_bHeadRefused = !m_headCheck(Head());
        }
        return !m_bHeadRefused;
    }

    ResponseHead Head() const {
        long nStatus = 0;
        m_curl.easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &nStatus);
        ResponseHead head;
        head.nStatus = int(nStatus);
        head.nLength = Total();
        head.etag = Header("ETag");
        head.lastModified = Header("Last-Modified");
        head.date = Header("Date");
        head.contentRange = Header("Content-Range");
        return head;
    }

    // A header of the last response, after redirects.
    QByteArray Header(const char* szName) const {
        curl_header* pHeader = nullptr;
        // Index 0 takes the first of repeated headers. The value is copied because libcurl may
        // reuse the struct at the next call; an absent header gives an empty array.
        return m_curl.easy_header(m_pEasy, szName, 0, CURLH_HEADER, -1, &pHeader) == CURLHE_OK
                   ? QByteArray(pHeader->value)
                   : QByteArray();
    }

    // The length of this response's body: for a 206 that is the range and not the file, so
    // RunResumable() adds the bytes held.
    qint64 Total() const {
        curl_off_t nLength = -1;
        m_curl.easy_getinfo(m_pEasy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &nLength);
        return nLength < 0 ? UnknownTotal : qint64(nLength);
    }

    Result Cancelled() const {
        Result result = Failure(Outcome::Cancelled, QStringLiteral("cancelled"));
        result.nReceived = m_nReceived;
        return result;
    }

    Result Finish(CURLcode eCode) {
        long nStatus = 0;
        m_curl.easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &nStatus);
        Result result;
        result.nStatus = int(nStatus);
        result.nReceived = m_nReceived;
        if (eCode == CURLE_OK) {
            // A redirect without a target or any other non-2xx answer is not the resource.
            if (nStatus < 200 || nStatus > 299) {
                // Statuses from 400 up have failed already; a 304, for example, ends with CURLE_OK
                // and is caught here.
                result.eOutcome = Outcome::HttpError;
                result.strReason = QStringLiteral("HTTP status %1").arg(nStatus);
                return result;
            }
            // Without any block this is the head check's first call. A refusal falls through to
            // the next branch.
            if (HeadAccepted())
                return result;
        }
        if (m_bHeadRefused) {
            result.eOutcome = Outcome::TransferError;
            result.strReason = QStringLiteral("the response was refused");
            return result;
        }
        // Tested before eCode, since a cancel inside Deliver() reaches libcurl as a plain write
        // error.
        if (m_owner.IsCancelled())
            return Cancelled();
        if (m_bSinkRefused)
            result.eOutcome = Outcome::WriteFailed;
        else if (eCode == CURLE_HTTP_RETURNED_ERROR)
            result.eOutcome = Outcome::HttpError;
        else
            result.eOutcome = Outcome::TransferError;
        // The buffer holds the more detailed text when libcurl wrote one; otherwise the general
        // text for the code serves.
        result.strReason =
            QString::fromUtf8(m_szError[0] ? m_szError : m_curl.easy_strerror(eCode));
        return result;
    }

    const CurlLibrary& m_curl;
    HttpDownload& m_owner;
    const HeadCheck& m_headCheck;
    const Sink& m_sink;
    const Progress& m_progress;
    CURL* m_pEasy;
    CURLM* m_pMulti;
    curl_slist* m_pHeaders = nullptr;
    bool m_bAdded = false;
    bool m_bHeadChecked = false;
    bool m_bHeadRefused = false;
    bool m_bSinkRefused = false;
    qint64 m_nReceived = 0;
    char m_szError[CURL_ERROR_SIZE] = {};
};

HttpDownload::HttpDownload() : HttpDownload(Options()) {}

HttpDownload::HttpDownload(Options options) : m_options(std::move(options)) {}

HttpDownload::Result HttpDownload::Run(const QString& strUrl, const Sink& sink,
                                       const Progress& progress) {
    return Fetch(strUrl, {}, {}, sink, progress);
}

HttpDownload::Result HttpDownload::Fetch(const QString& strUrl, const QByteArrayList& headers,
                                         const HeadCheck& headCheck, const Sink& sink,
                                         const Progress& progress) {
    if (IsCancelled())
        return Failure(Outcome::Cancelled, QStringLiteral("cancelled"));
    const CurlLibrary* pCurl = Curl();
    if (!pCurl)
        return Failure(Outcome::TransferError, QStringLiteral("libcurl could not be initialised"));

    Transfer transfer(*pCurl, *this, headCheck, sink, progress);
    {
        // A Cancel() before this point finds nothing to wake, but the loop in Transfer::Run()
        // reads its flag before the first step.
        std::lock_guard lock(m_mutex);
        m_pActive = &transfer;
    }
    Result result = transfer.Run(m_options, strUrl, headers);
    {
        // Cleared under the lock before transfer is destroyed: a Cancel() on another thread has
        // either finished its wake-up or finds null.
        std::lock_guard lock(m_mutex);
        m_pActive = nullptr;
    }
    return result;
}

HttpDownload::Result HttpDownload::RunToFile(const QString& strUrl, const QString& strPath,
                                             const Progress& progress, const BodyStart& bodyStart,
                                             const BlockTap& tap) {
    if (m_options.bResumable)
        return RunResumable(strUrl, strPath, progress, bodyStart, tap);
    // A temporary file beside the target, renamed into place by commit() and removed otherwise.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return Failure(Outcome::WriteFailed, file.errorString());
    const auto WriteBlock = [&file, &tap](QByteArrayView block) {
        if (file.write(block.data(), block.size()) != block.size())
            return false;
        if (tap)
            tap(block);
        return true;
    };
    HeadCheck headCheck;
    if (bodyStart)
        headCheck = [&bodyStart](const ResponseHead& head) {
            bodyStart(0, head.nLength);
            return true;
        };
    Result result = Fetch(strUrl, {}, headCheck, WriteBlock, progress);
    if (result.Ok() && !file.commit()) {
        result.eOutcome = Outcome::WriteFailed;
        result.strReason = file.errorString();
    } else if (result.eOutcome == Outcome::WriteFailed) {
        // libcurl knows only that the block was refused; the reason lies with the file.
        result.strReason = file.errorString();
    }
    return result;
}

void HttpDownload::Cancel() {
    // Set before the wake-up: a loop woken with the flag still false would go back to polling.
    m_bCancelled = true;
    std::lock_guard lock(m_mutex);
    if (m_pActive)
        m_pActive->WakeUp();
}
