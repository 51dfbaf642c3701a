#pragma once

class CCatalog;

// Holds the catalog's saves back while it lives. When the outermost batch ends, each changed
// file is written once and then "lasttime" is raised to the stamps of the changes. Synchronisation
// opens one around the records of a reply: a crash in between leaves the files and "lasttime" as
// they were, and the server sends the same records again.
class CCatalogBatch {
public:
    explicit CCatalogBatch(CCatalog& catalog);
    ~CCatalogBatch();
    CCatalogBatch(const CCatalogBatch&) = delete;
    CCatalogBatch& operator=(const CCatalogBatch&) = delete;

private:
    CCatalog& m_catalog;
};
