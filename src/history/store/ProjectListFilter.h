#pragma once

#include "ProjectQuery.h"
#include "ProjectSearch.h"

// What the history list shows, kept typed: a status filter narrowed by a
// quick-search word, or an advanced search; for a junior operator only the
// own projects. The list's count and pages and its export are read through
// the query the filter makes.
struct ProjectListFilter {
    // Filters of the list: all projects, unarchived, archived; or the advanced search.
    enum ListMode { AdvancedSearch = -1, AllProjects = 0, Unarchived = 1, Archived = 2 };

    int listMode = AllProjects;
    // A column of the quick-search menu and the word to look for in it; no word
    // or a column outside the menu adds no condition. Not used by the advanced search.
    QString field;
    QString word;
    // The advanced search's conditions, used while the list is in that mode.
    ProjectSearch search;
    // When set, only the projects this user drew.
    QString ownerName;

    ProjectQuery query() const;
};
