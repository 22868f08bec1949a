/*
 * Passes each event of a table on to the bound links as the matching virtual call. A source enters
 * itself in the table's list when made and leaves it when destroyed, so the table has to outlive
 * it. Links come and go through DataLink::setDataSource.
 */
#include "DataSource.h"

#include "DataLink.h"
#include "Table.h"

#include <algorithm>

DataSource::DataSource(QString name, Table* dataSet) : m_name(std::move(name)), m_dataSet(dataSet) {
    m_dataSet->attach(this);
}

DataSource::~DataSource() {
    // Each setDataSource(nullptr) calls back into removeLink, which shrinks m_links, so the loop
    // walks a copy.
    for (DataLink* link : std::vector<DataLink*>(m_links)) {
        link->setDataSource(nullptr);
    }
    m_dataSet->detach(this);
}

DataSetState DataSource::State() const {
    return m_dataSet->State();
}

void DataSource::Edit() {
    // An edit or insert under way goes on undisturbed, and on a closed table this does nothing,
    // where Table::Edit would throw.
    if (m_autoEdit && m_dataSet->State() == DataSetState::Browse) {
        m_dataSet->Edit();
    }
}

void DataSource::notify(DataEvent event, Field* field) {
    // A handler may bind or unbind controls; work on a copy and skip links gone meanwhile.
    const std::vector<DataLink*> links = m_links;
    for (DataLink* link : links) {
        if (std::find(m_links.begin(), m_links.end(), link) == m_links.end()) {
            continue;
        }
        switch (event) {
        case DataEvent::ActiveChanged:
            link->activeChanged();
            break;
        case DataEvent::DataSetChanged:
            link->dataSetChanged();
            break;
        case DataEvent::RecordChanged:
            link->recordChanged(field);
            break;
        case DataEvent::StateChanged:
            link->editingChanged();
            break;
        case DataEvent::UpdateRecord:
            link->updateData();
            break;
        }
    }
}

void DataSource::addLink(DataLink* link) {
    m_links.push_back(link);
}

void DataSource::removeLink(DataLink* link) {
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}
