/*
 * Downloads into a DownloadPart so that a later call can fetch only the missing bytes. An attempt
 * opens the .part, sends Range and If-Range when bytes are held, and lets the head check decide
 * whether the answer continues them or begins a new body. If the range does not fit, bRestart asks
 * for one more attempt from zero. nBase shifts the counts of a single response to those of the
 * whole file.
 */
#include "common/net/DownloadPart.h"
#include "common/net/HttpDownload.h"
#include "common/net/ResponseHead.h"

#include <optional>

namespace {

// A 206 that carries exactly the bytes after those held, up to the end of the same body.
bool ContinuesHeld(const ResponseHead& head, const DownloadPart::Meta& held) {
    // With 1000 of 5000 bytes held, the range must run from 1000 to 4999 of 5000, and a known
    // length must be 4999 - 1000 + 1 = 4000.
    const std::optional<ContentRange> range = ParseContentRange(head.contentRange);
    return range && range->nFirst == held.nHeld && range->nTotal == held.nTotal &&
           (range->nTotal < 0 || range->nLast == range->nTotal - 1) &&
           (head.nLength < 0 || head.nLength == range->nLast - range->nFirst + 1);
}

} // namespace

HttpDownload::Result HttpDownload::RunResumable(const QString& strUrl, const QString& strPath,
                                                const Progress& progress,
                                                const BodyStart& bodyStart, const BlockTap& tap) {
    DownloadPart part(strPath, m_options.bSynced);
    const auto Attempt = [&](const std::optional<DownloadPart::Meta>& held, bool& bRestart) {
        Result result;
        if (!part.Open(held)) {
            result.eOutcome = Outcome::WriteFailed;
            result.strReason = part.ErrorString();
            return result;
        }
        qint64 nBase = 0;
        bool bPartFailed = false;
        const auto Started = [&](qint64 nTotal) {
            if (bodyStart)
                bodyStart(nBase, nTotal < 0 ? nTotal : nBase + nTotal);
            return true;
        };
        const auto Check = [&](const ResponseHead& head) {
            if (head.nStatus == 206) {
                // A 206 with nothing held is refused without a restart, as no range was asked for.
                bRestart = held.has_value() && !ContinuesHeld(head, *held);
                // Set before Started(), which adds it: 1000 held and 4000 to come are announced as
                // 5000.
                nBase = held ? held->nHeld : 0;
                return held.has_value() && !bRestart && Started(head.nLength);
            }
            // The whole body: the server ignored the range, or the file is not the one held.
            bPartFailed = !part.Restart({strUrl, ResumeValidator(head), head.nLength, 0});
            return !bPartFailed && Started(head.nLength);
        };
        const auto Write = [&](QByteArrayView block) {
            bPartFailed = !part.Append(block);
            if (!bPartFailed && tap)
                tap(block);
            return !bPartFailed;
        };
        const auto Report = [&](qint64 nReceived, qint64 nTotal) {
            return !progress || progress(nBase + nReceived, nTotal < 0 ? nTotal : nBase + nTotal);
        };
        QByteArrayList headers;
        // The range is open-ended: 1000 bytes held ask for "bytes=1000-".
        if (held)
            headers << "Range: bytes=" + QByteArray::number(held->nHeld) + '-'
                    << "If-Range: " + held->validator;
        result = Fetch(strUrl, headers, Check, Write, Report);
        result.nResumedFrom = nBase;
        // A range the server cannot satisfy means the file is no longer the one held.
        bRestart = bRestart || (held && result.nStatus == 416);
        if (result.Ok())
            bPartFailed = !part.Complete();
        else
            part.Keep();
        // Outranks the outcome of Fetch(): a failed Restart() comes back as a refused response,
        // though the file was the cause.
        if (bPartFailed) {
            result.eOutcome = Outcome::WriteFailed;
            result.strReason = part.ErrorString();
        }
        return result;
    };

    bool bRestart = false;
    const Result result = Attempt(part.Resumable(strUrl), bRestart);
    // After a cancel the second Fetch() would return at once, but Open() would already have
    // emptied the .part.
    if (!bRestart || IsCancelled())
        return result;
    return Attempt(std::nullopt, bRestart);
}
