#pragma once

#include "SqlQuery.h"
#include "SupplierSearch.h"
#include "SupplierSearchIndex.h"

#include <optional>

// What the supplier list shows, kept typed: the category tree's node (all
// classes, a big class or one of its small classes) or an advanced search,
// narrowed by the status filter and a quick-search word. Both the list's SQL
// and the memory index's question are made from it.
struct SupplierListFilter {
    // Status filters of the list: all, only enabled ("正常状态"), only paused ("暂停状态").
    enum ListMode { AdvancedSearch = -1, AllSuppliers = 0, EnabledOnly = 1, PausedOnly = 2 };

    // The tree's node or the advanced search the list stands on.
    struct Scope {
        std::optional<qint64> bigClass;
        std::optional<qint64> smallClass;
        // An advanced search's conditions, run as they stand.
        std::optional<SqlQuery> advanced;
        // The advanced search they were made from, when it is known.
        std::optional<SupplierSearch> search;

        static Scope allClasses() { return {}; }
        static Scope ofBigClass(qint64 big) { return {big, std::nullopt, std::nullopt, std::nullopt}; }
        static Scope ofSmallClass(qint64 big, qint64 small) {
            return {big, small, std::nullopt, std::nullopt};
        }
        static Scope ofAdvancedSearch(SqlQuery conditions) {
            return {std::nullopt, std::nullopt, std::move(conditions), std::nullopt};
        }
        static Scope ofAdvancedSearch(const SupplierSearch& search) {
            return {std::nullopt, std::nullopt, search.query(), search};
        }

        // The scope's own rows, before the status filter and the word.
        SqlQuery query() const;
    };

    Scope scope;
    int listMode = AllSuppliers;
    // A column of the quick-search menu and the word to look for in it.
    QString field;
    QString word;

    // The scope narrowed by the status filter and the quick-search word; an
    // advanced search runs as it stands.
    SqlQuery query() const;

    // The same rows as the memory index states them, when it can answer: a node
    // of the tree, a status filter and a word in a column the index holds.
    std::optional<SupplierSearchIndex::Filter> indexFilter() const;
    // An advanced search as the memory copies state it, when they hold every column it tests.
    std::optional<SupplierSearch::Held> heldSearch() const;
};
