#pragma once

#include "common/net/HttpDownload.h"

#include <QByteArray>
#include <QString>

// The detached signature is published beside the package: its path with ".minisig" added.
QString SignatureAddress(const QString& strPackageUrl);

struct SignatureFetch {
    enum class Outcome {
        Fetched,
        Missing,  // the server has none (404) or an empty one
        TooLarge, // far larger than any signature
        Failed,   // the transfer failed; see result
    };
    Outcome eOutcome = Outcome::Failed;
    QByteArray text;
    HttpDownload::Result result;
};

// Fetches the signature published beside the package at strPackageUrl, into memory.
SignatureFetch FetchSignature(HttpDownload& download, const QString& strPackageUrl);
