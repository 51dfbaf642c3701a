/*
 * Derives the signature's address from the package's, downloads it into memory under a size limit,
 * and turns the transfer's result into an outcome the caller can act on.
 */
#include "common/sign/SignatureFetch.h"

namespace {

// A .minisig is a few hundred bytes; anything far larger is no signature.
constexpr qsizetype MAX_SIGNATURE_SIZE = 64 * 1024;

} // namespace

QString SignatureAddress(const QString& strPackageUrl) {
    // The suffix belongs to the path, so it goes before any query or fragment: "a/p.zip?v=1" has
    // its "?" at 7 and becomes "a/p.zip.minisig?v=1".
    qsizetype nPathEnd = strPackageUrl.size();
    for (const QChar ch : {u'?', u'#'}) {
        const qsizetype nAt = strPackageUrl.indexOf(ch);
        if (nAt >= 0)
            nPathEnd = qMin(nPathEnd, nAt);
    }
    QString strAddress = strPackageUrl;
    return strAddress.insert(nPathEnd, QStringLiteral(".minisig"));
}

SignatureFetch FetchSignature(HttpDownload& download, const QString& strPackageUrl) {
    SignatureFetch fetch;
    fetch.result = download.Run(SignatureAddress(strPackageUrl), [&fetch](QByteArrayView block) {
        fetch.text += block;
        return fetch.text.size() <= MAX_SIGNATURE_SIZE;
    });
    const HttpDownload::Result& result = fetch.result;
    // The block callback refuses data only for its size, so a refused write means too large.
    if (result.eOutcome == HttpDownload::Outcome::WriteFailed)
        fetch.eOutcome = SignatureFetch::Outcome::TooLarge;
    else if ((result.Ok() && fetch.text.isEmpty()) ||
             (result.eOutcome == HttpDownload::Outcome::HttpError && result.nStatus == 404))
        fetch.eOutcome = SignatureFetch::Outcome::Missing;
    else if (result.Ok())
        fetch.eOutcome = SignatureFetch::Outcome::Fetched;
    return fetch;
}
