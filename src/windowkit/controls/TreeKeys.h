#pragma once

#include <Qt>

// Tree nodes carry a text key in this role of column 0: the category tree's
// root "A", big classes "<ID>B", small classes "<ID>S"; the region tree's
// cities end in "S" as well.
constexpr int TreeKeyRole = Qt::UserRole + 100;
