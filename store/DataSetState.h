#pragma once

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What a table tells the controls bound to it.
enum class DataEvent {
    ActiveChanged,  // opened or closed
    DataSetChanged, // another row is current, or the rows were reread, filtered or reordered
    RecordChanged,  // a field of the current row was set
    StateChanged,   // browse, edit or insert began
    UpdateRecord,   // the row is about to be written: changed controls hand their text over now
};
