/*
 * Ties the catalog's batch calls to a scope, so an early return or an exception ends the batch
 * too.
 */
#include "desk/catalog/CCatalogBatch.h"

#include "desk/catalog/CCatalog.h"

CCatalogBatch::CCatalogBatch(CCatalog& catalog) : m_catalog(catalog) {
    m_catalog.BeginBatch();
}

CCatalogBatch::~CCatalogBatch() {
    m_catalog.EndBatch();
}
