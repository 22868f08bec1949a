/*
 * Moves a link between data sources, keeping its pointer and both sources' lists in step, also on
 * destruction.
 */
#include "DataLink.h"

#include "DataSource.h"

DataLink::~DataLink() {
    setDataSource(nullptr);
}

void DataLink::setDataSource(DataSource* dataSource) {
    if (m_dataSource == dataSource) {
        return;
    }
    if (m_dataSource) {
        m_dataSource->removeLink(this);
    }
    m_dataSource = dataSource;
    if (m_dataSource) {
        m_dataSource->addLink(this);
    }
}
