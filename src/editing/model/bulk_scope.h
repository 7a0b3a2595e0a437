#pragma once
#include "platform/vd/vd_document.h"

// Index rebuilds deferred for a mass edit, also when the drawing fails midway.
class BulkScope
{
public:
    explicit BulkScope(vd::Document &d) : m_doc(d) { m_doc.beginBulk(); }
    ~BulkScope() { m_doc.endBulk(); }
    BulkScope(const BulkScope &) = delete;
    BulkScope &operator=(const BulkScope &) = delete;

private:
    vd::Document &m_doc;
};
