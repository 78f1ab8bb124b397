-- Tables of the data file Support/Kelvaro.Dll.
--
-- Written for the SQLCipher 3.4 engine (SQLite 3.15): no window functions, no
-- UPSERT, no generated columns, no TRUE/FALSE keywords.
--
-- Conventions of every table below:
--   * Booleans are INTEGER NOT NULL holding 1 (true) or 0 (false), never -1.
--     Queries test them with =1 / =0 (or <>0); an ORDER BY over a Boolean must
--     say DESC to put the true rows first.
--   * Date-times are TEXT "YYYY-MM-DD HH:MM:SS" (local time), so that text
--     comparison and ORDER BY follow the calendar. A date-time that may be
--     missing is Null.
--   * Every text column that the program compares by value carries COLLATE
--     NOCASE: names, keys and search texts match without regard to letter case.
--     (LIKE is case-insensitive for ASCII anyway.)
--   * Auto-numbers are INTEGER PRIMARY KEY AUTOINCREMENT: an ID is never reused,
--     so ID order is entry order.
--   * Counters and ID references are NOT NULL DEFAULT 0; 0 means "none".
--   * No foreign keys: the program keeps the references itself (a class, region,
--     currency or property value in use cannot be deleted; a project takes its
--     drawn-supplier and condition rows with it).
--   * The program never creates or alters a table; this file is the whole schema.


-- ---------------------------------------------------------------------------
-- Accounts and each account's view settings.
-- A new account writes only Name, Class, Password and lastLogin; every other
-- column must therefore come from its default and be usable as it stands.
-- Window geometry is in twips (15 twips = 1 pixel at 96 dpi); a left or top
-- below 1 means "centre the window".
-- ---------------------------------------------------------------------------
CREATE TABLE Users (
    Name              TEXT    NOT NULL PRIMARY KEY COLLATE NOCASE, -- login name, at most 10 characters, stored trimmed, case as typed
    Password          TEXT,                                        -- salted hash of the password; Null or '' = empty password
    Class             INTEGER NOT NULL DEFAULT 1,                  -- user level: 1 junior operator, 2 senior operator, 3 super administrator
    loginCount        INTEGER NOT NULL DEFAULT 0,                  -- successful logins so far
    lastLogin         TEXT,                                        -- previous login; Null = never logged in
    Show              INTEGER NOT NULL DEFAULT 3,                  -- supplier list view: 0 large icons, 1 small icons, 2 list, 3 details
    Hot               INTEGER NOT NULL DEFAULT 0,                  -- hot tracking in the supplier list and the category tree
    GridLines         INTEGER NOT NULL DEFAULT 1,                  -- grid lines in the supplier list
    "Left"            REAL,                                        -- splitter position in twips; Null = 2350
    showLogSearch     INTEGER NOT NULL DEFAULT 1,                  -- log window shows its search bar
    perPageLog        INTEGER NOT NULL DEFAULT 30,                 -- rows per page of the log list; 30000 = all
    showMainSearch    INTEGER NOT NULL DEFAULT 1,                  -- main window shows its search bar
    perPageMain       INTEGER NOT NULL DEFAULT 20,                 -- rows per page of the supplier list; 30000 = all
    showHistorySearch INTEGER NOT NULL DEFAULT 1,                  -- history window shows its search bar
    perPageHistory    INTEGER NOT NULL DEFAULT 30,                 -- rows per page of the project list; 30000 = all
    menuStyle         INTEGER NOT NULL DEFAULT 0,                  -- menu style 0..5
    showDaily         INTEGER NOT NULL DEFAULT 1,                  -- show the tip of the day after login
    showBack          INTEGER NOT NULL DEFAULT 0,                  -- main window opens on its background picture
    backPicture       INTEGER NOT NULL DEFAULT 0,                  -- background picture 0 (none) .. 9
    hisDblClick       INTEGER NOT NULL DEFAULT 0,                  -- double-click on a project: 0 confirm suppliers, 1 report, 2 memo
    HistoryLeft       INTEGER NOT NULL DEFAULT 0,
    HistoryTop        INTEGER NOT NULL DEFAULT 0,
    HistoryHeight     INTEGER NOT NULL DEFAULT 8000,
    HistoryWidth      INTEGER NOT NULL DEFAULT 12000,
    HistoryWS         INTEGER NOT NULL DEFAULT 0,                  -- 1 maximized, 0 normal
    ConfirmLeft       INTEGER NOT NULL DEFAULT 0,
    ConfirmTop        INTEGER NOT NULL DEFAULT 0,
    ConfirmHeight     INTEGER NOT NULL DEFAULT 7500,
    ConfirmWidth      INTEGER NOT NULL DEFAULT 14000,                -- wide enough for the whole toolbar
    ConfirmWS         INTEGER NOT NULL DEFAULT 0,
    LogLeft           INTEGER NOT NULL DEFAULT 0,
    LogTop            INTEGER NOT NULL DEFAULT 0,
    LogHeight         INTEGER NOT NULL DEFAULT 8000,
    LogWidth          INTEGER NOT NULL DEFAULT 12000,
    LogWS             INTEGER NOT NULL DEFAULT 0,
    lastDaily         INTEGER,                                     -- number of the tip shown last; Null = 0
    cqShow            INTEGER                                      -- lot-draw value list view 0..3; Null = 3 (details)
);


-- ---------------------------------------------------------------------------
-- Operation log. Rows are added only by writeLog and removed only by the log
-- viewer; entries written in the same second keep their order through ID.
-- ---------------------------------------------------------------------------
CREATE TABLE Log (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    theTime  TEXT    NOT NULL DEFAULT '',                 -- moment of writing
    userName TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- user logged in at the time (the typed name for a wrong password)
    theType  INTEGER NOT NULL DEFAULT 1,                  -- 1 message, 2 warning, 3 error report
    Event    TEXT    NOT NULL DEFAULT '' COLLATE NOCASE   -- trimmed text; error reports can run to thousands of characters
);

CREATE INDEX Log_theTime ON Log (theTime);
-- The log viewer's own-entry lists (and every list of a user below level 3) page through this.
CREATE INDEX Log_userName ON Log (userName, ID);
-- Numbers alone, so that the log viewer skips to a deep page without reading whole entries.
CREATE INDEX Log_ID ON Log (ID);


-- ---------------------------------------------------------------------------
-- Remembered input values, one list per key, shared by all users.
-- Keys: Address, P_Field1..P_Field12, CopProperty, CopoPersonDuty,
-- ContactPersonDuty, searchHistoryLog.
-- ---------------------------------------------------------------------------
CREATE TABLE Basic (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Field    TEXT NOT NULL DEFAULT '' COLLATE NOCASE,  -- list key
    Name     TEXT NOT NULL DEFAULT '' COLLATE NOCASE,  -- the value, trimmed, case as first typed
    lastUsed TEXT NOT NULL DEFAULT ''                  -- last use; lists show newest first or by Name
);

CREATE INDEX Basic_Field ON Basic (Field);


-- ---------------------------------------------------------------------------
-- Column layouts of the supplier, project and log lists: one row per account,
-- list and column. The rows of account 'admin' are the template that a new
-- account copies. Widths are whole pixels (store them rounded).
-- ---------------------------------------------------------------------------
CREATE TABLE selCol (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    userName  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- owning account
    TableName TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- 'Supplier', 'Project' or 'Log'
    FieldName TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- data column shown; 'P_Select_Date' = Project.rndTime
    FieldMemo TEXT    NOT NULL DEFAULT '',                 -- header caption
    Width     INTEGER NOT NULL DEFAULT 100,                -- width in pixels
    Alignment INTEGER NOT NULL DEFAULT 0,                  -- 0 left, 1 right, 2 centre
    Display   INTEGER NOT NULL DEFAULT 1,                  -- column shown
    Sort      INTEGER NOT NULL DEFAULT 0,                  -- the user's position
    DSort     INTEGER NOT NULL DEFAULT 0,                  -- default position and creation order; 1 = item-text column
    DWidth    INTEGER NOT NULL DEFAULT 100,                -- default width
    DDisplay  INTEGER NOT NULL DEFAULT 1                   -- shown by default
);

CREATE INDEX selCol_user_table ON selCol (userName, TableName);


-- ---------------------------------------------------------------------------
-- Public settings: exactly one row, never added or deleted by the program.
-- No text column is ever Null.
-- ---------------------------------------------------------------------------
CREATE TABLE publicSet (
    ID                  INTEGER PRIMARY KEY CHECK (ID = 1),
    Version             TEXT    NOT NULL DEFAULT '',   -- data-file version, '2.00'
    loginPic            INTEGER NOT NULL DEFAULT 0,    -- login picture 0..8
    Login_WS            INTEGER NOT NULL DEFAULT 0,
    Caption             TEXT    NOT NULL DEFAULT '',   -- main window title; '' = the program title
    -- names of the six supplier property lists (tables Pro1..Pro6), at most 20 characters
    Pro1Name            TEXT    NOT NULL DEFAULT '',
    Pro2Name            TEXT    NOT NULL DEFAULT '',
    Pro3Name            TEXT    NOT NULL DEFAULT '',
    Pro4Name            TEXT    NOT NULL DEFAULT '',
    Pro5Name            TEXT    NOT NULL DEFAULT '',
    Pro6Name            TEXT    NOT NULL DEFAULT '',
    -- labels of the custom supplier texts Supplier.U1..U6, at most 10 characters
    SupplierU1Name      TEXT    NOT NULL DEFAULT '',
    SupplierU2Name      TEXT    NOT NULL DEFAULT '',
    SupplierU3Name      TEXT    NOT NULL DEFAULT '',
    SupplierU4Name      TEXT    NOT NULL DEFAULT '',
    SupplierU5Name      TEXT    NOT NULL DEFAULT '',
    SupplierU6Name      TEXT    NOT NULL DEFAULT '',
    -- labels of the custom project fields Project.P_Field1..12, at most 10 characters, may be ''
    P_Field1            TEXT    NOT NULL DEFAULT '',
    P_Field2            TEXT    NOT NULL DEFAULT '',
    P_Field3            TEXT    NOT NULL DEFAULT '',
    P_Field4            TEXT    NOT NULL DEFAULT '',
    P_Field5            TEXT    NOT NULL DEFAULT '',
    P_Field6            TEXT    NOT NULL DEFAULT '',
    P_Field7            TEXT    NOT NULL DEFAULT '',
    P_Field8            TEXT    NOT NULL DEFAULT '',
    P_Field9            TEXT    NOT NULL DEFAULT '',
    P_Field10           TEXT    NOT NULL DEFAULT '',
    P_Field11           TEXT    NOT NULL DEFAULT '',
    P_Field12           TEXT    NOT NULL DEFAULT '',
    -- the project field remembers its values and offers them in a drop-down
    P_Field1_S          INTEGER NOT NULL DEFAULT 0,
    P_Field2_S          INTEGER NOT NULL DEFAULT 0,
    P_Field3_S          INTEGER NOT NULL DEFAULT 0,
    P_Field4_S          INTEGER NOT NULL DEFAULT 0,
    P_Field5_S          INTEGER NOT NULL DEFAULT 0,
    P_Field6_S          INTEGER NOT NULL DEFAULT 0,
    P_Field7_S          INTEGER NOT NULL DEFAULT 0,
    P_Field8_S          INTEGER NOT NULL DEFAULT 0,
    P_Field9_S          INTEGER NOT NULL DEFAULT 0,
    P_Field10_S         INTEGER NOT NULL DEFAULT 0,
    P_Field11_S         INTEGER NOT NULL DEFAULT 0,
    P_Field12_S         INTEGER NOT NULL DEFAULT 0,
    P_ShowDetail        INTEGER NOT NULL DEFAULT 1,    -- result window opens with the project details shown
    cqShowValue         INTEGER NOT NULL DEFAULT 1,    -- rolling lot draw shows the values (0: stars)
    -- automatic backup
    BackupOpend         INTEGER NOT NULL DEFAULT 0,    -- automatic backup on
    BackUpMsg           INTEGER NOT NULL DEFAULT 1,    -- show a box after an automatic backup
    BackupPath          TEXT    NOT NULL DEFAULT '',   -- backup folder with a trailing separator, or ''
    BackupFromDate      TEXT    NOT NULL DEFAULT '',   -- start of the interval, 'YYYY-MM-DD'; '' = a backup is due
    BackupTimes         TEXT    NOT NULL DEFAULT '7',  -- days between backups: 1,2,3,5,7,10,15,20,25,30,40,50,60
    -- project report: supplier field (0..15) shown in report columns D..I, and the options
    ReportCol_0         INTEGER NOT NULL DEFAULT 0,
    ReportCol_1         INTEGER NOT NULL DEFAULT 1,
    ReportCol_2         INTEGER NOT NULL DEFAULT 3,
    ReportCol_3         INTEGER NOT NULL DEFAULT 4,
    ReportCol_4         INTEGER NOT NULL DEFAULT 5,
    ReportCol_5         INTEGER NOT NULL DEFAULT 7,
    IncludeNotConfirmed INTEGER NOT NULL DEFAULT 1,
    IncludeMemo         INTEGER NOT NULL DEFAULT 0,
    IncludeCondition    INTEGER NOT NULL DEFAULT 1,
    Include12Fields     INTEGER NOT NULL DEFAULT 0,
    SignContent         TEXT    NOT NULL DEFAULT ''    -- signature line of the report
);


-- ---------------------------------------------------------------------------
-- Category tree: big classes and, under each, small classes. Names are stored
-- upper-cased, at most 40 GBK bytes; uniqueness is checked by the program.
-- ---------------------------------------------------------------------------
CREATE TABLE BigClass (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Sort INTEGER NOT NULL DEFAULT 0                   -- display order
);

CREATE TABLE SmallClass (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Name     TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    BigClass INTEGER NOT NULL DEFAULT 0,              -- BigClass.ID of the owning big class
    Sort     INTEGER NOT NULL DEFAULT 0               -- display order, one sequence over the whole table
);


-- ---------------------------------------------------------------------------
-- Regions: provinces and their cities.
-- ---------------------------------------------------------------------------
CREATE TABLE Province (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Sort INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE City (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Name     TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Province INTEGER NOT NULL DEFAULT 0,              -- Province.ID; 0 is never shown
    Sort     INTEGER NOT NULL DEFAULT 0               -- order among the cities of its province
);

CREATE INDEX City_Province ON City (Province);


-- ---------------------------------------------------------------------------
-- Currencies of the registered capital (listed by ID) and the six supplier
-- property lists (titled by publicSet.Pro1Name..Pro6Name).
-- ---------------------------------------------------------------------------
CREATE TABLE moneyType (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);

CREATE TABLE Pro1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL DEFAULT '' COLLATE NOCASE);
CREATE TABLE Pro2 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL DEFAULT '' COLLATE NOCASE);
CREATE TABLE Pro3 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL DEFAULT '' COLLATE NOCASE);
CREATE TABLE Pro4 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL DEFAULT '' COLLATE NOCASE);
CREATE TABLE Pro5 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL DEFAULT '' COLLATE NOCASE);
CREATE TABLE Pro6 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL DEFAULT '' COLLATE NOCASE);


-- ---------------------------------------------------------------------------
-- Supplier register: one row per supplier.
-- The paste command copies a supplier by column position (positions 4 to 48),
-- so the physical order below is fixed and must not change:
--    0 ID
--    1 bigClass          2 smallClass        3 Enabled
--    4 Name              5 Code              6 Star              7 Province
--    8 City              9 foundDate        10 copProperty      11 Money
--   12 moneyType        13 ZhuCeHao         14 taxNo            15 Bank
--   16 bankAccount      17 copoPerson       18 copoPersonDuty   19 Chairman
--   20 Address          21 Zip              22 Tel1             23 Fax1
--   24 Http             25 contactPerson    26 contactPersonDuty
--   27 Tel2             28 Fax2             29 Mobile           30 Email
--   31 U1  32 U2  33 U3  34 U4  35 U5  36 U6
--   37 Pro1 38 Pro2 39 Pro3 40 Pro4 41 Pro5 42 Pro6
--   43 Introduce        44 Bound            45 Memo
--   46 selNum           47 absentNum        48 Reserved
-- Text columns hold '' for an empty box, never Null; foundDate is the only
-- column that may be Null. ID references hold 0 for none.
-- ---------------------------------------------------------------------------
CREATE TABLE Supplier (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    bigClass          INTEGER NOT NULL DEFAULT 0,                  -- BigClass.ID (required by the editor)
    smallClass        INTEGER NOT NULL DEFAULT 0,                  -- SmallClass.ID; 0 none
    Enabled           INTEGER NOT NULL DEFAULT 1,                  -- 1 正常状态 (drawn), 0 暂停状态
    Name              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- upper case, untrimmed; not unique
    Code              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- the supplier's own number
    Star              INTEGER NOT NULL DEFAULT 0,                  -- rating 0..5
    Province          INTEGER NOT NULL DEFAULT 0,                  -- Province.ID; 0 none
    City              INTEGER NOT NULL DEFAULT 0,                  -- City.ID; 0 none
    foundDate         TEXT,                                        -- founding date; Null = not given
    copProperty       TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- company nature
    Money             REAL    NOT NULL DEFAULT 0,                  -- registered capital in units of 10 000
    moneyType         INTEGER NOT NULL DEFAULT 0,                  -- moneyType.ID of the capital's currency
    ZhuCeHao          TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- business licence number
    taxNo             TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- tax registration number
    Bank              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    bankAccount       TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    copoPerson        TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- legal representative
    copoPersonDuty    TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Chairman          TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Address           TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Zip               TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Tel1              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- company telephone
    Fax1              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- company fax
    Http              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    contactPerson     TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    contactPersonDuty TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Tel2              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- contact person's telephone
    Fax2              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- contact person's fax
    Mobile            TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Email             TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    U1                TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- custom texts, labelled by publicSet.SupplierU1Name..U6Name
    U2                TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    U3                TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    U4                TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    U5                TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    U6                TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Pro1              INTEGER NOT NULL DEFAULT 0,                  -- Pro1.ID .. Pro6.ID; 0 none
    Pro2              INTEGER NOT NULL DEFAULT 0,
    Pro3              INTEGER NOT NULL DEFAULT 0,
    Pro4              INTEGER NOT NULL DEFAULT 0,
    Pro5              INTEGER NOT NULL DEFAULT 0,
    Pro6              INTEGER NOT NULL DEFAULT 0,
    Introduce         TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- company profile
    Bound             TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- business scope
    Memo              TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- remarks
    selNum            INTEGER NOT NULL DEFAULT 0,                  -- times drawn in archived projects
    absentNum         INTEGER NOT NULL DEFAULT 0,                  -- of those, times not confirmed
    Reserved          TEXT    NOT NULL DEFAULT ''                  -- spare; copied by paste, otherwise unused
);

CREATE INDEX Supplier_bigClass   ON Supplier (bigClass);
CREATE INDEX Supplier_smallClass ON Supplier (smallClass);
-- The list pages by position in ID order and searches names: these narrow
-- indexes let it skip rows and scan names without reading whole supplier rows.
CREATE INDEX Supplier_Paging     ON Supplier (ID, bigClass, smallClass, Enabled);
CREATE INDEX Supplier_Name       ON Supplier (Name);
-- The draw counts and reads the enabled suppliers that meet conditions on
-- these columns, with their names, from this index alone.
CREATE INDEX Supplier_Draw       ON Supplier (Enabled, bigClass, smallClass, Province, City, Star, moneyType,
                                              Money, Pro1, Pro2, Pro3, Pro4, Pro5, Pro6, Name);


-- ---------------------------------------------------------------------------
-- Projects: one row per saved draw project, keyed by its number.
-- ---------------------------------------------------------------------------
CREATE TABLE Project (
    prjNo     TEXT    NOT NULL PRIMARY KEY COLLATE NOCASE,  -- project number, upper case, at most 15 characters
    Name      TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,   -- title, at most 50 characters
    Confirm   INTEGER NOT NULL DEFAULT 0,                   -- archived
    Address   TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,   -- place of evaluation; ' ' when none
    pbTime    TEXT,                                         -- time of evaluation; Null = not set
    userName  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,   -- who made the first draw
    rndTime   TEXT,                                         -- time of the first draw; list order
    P_Field1  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,   -- custom fields, at most 50 characters each
    P_Field2  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field3  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field4  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field5  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field6  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field7  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field8  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field9  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field10 TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field11 TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    P_Field12 TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    Memo      TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,   -- free memo, at most 60000 GBK bytes; ' ' when cleared
    prjInfo   TEXT    NOT NULL DEFAULT '' COLLATE NOCASE    -- project description (searched only)
);

CREATE INDEX Project_rndTime ON Project (rndTime);


-- ---------------------------------------------------------------------------
-- Conditions of one saved draw (a project's first draw or a supplementary one).
-- ---------------------------------------------------------------------------
CREATE TABLE rndCondition (
    ID  INTEGER PRIMARY KEY AUTOINCREMENT,
    SQL TEXT NOT NULL DEFAULT '',   -- the draw's count query
    TXT TEXT NOT NULL DEFAULT ''    -- readable condition text, CR LF line breaks
);


-- ---------------------------------------------------------------------------
-- Drawn suppliers: one row per drawn supplier, in draw order (ID order).
-- No unique key over (Project, Supplier): the program keeps a supplier out of
-- a second draw of the same project, but the table does not depend on it.
-- ---------------------------------------------------------------------------
CREATE TABLE P_S (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    Project      TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,  -- Project.prjNo
    Supplier     INTEGER NOT NULL DEFAULT 0,                  -- Supplier.ID (the supplier may since have been removed)
    rndCondition INTEGER NOT NULL DEFAULT 0,                  -- rndCondition.ID of the draw that added the row
    reRndTime    TEXT,                                        -- time of the supplementary draw; Null for the first draw
    Confirm      INTEGER NOT NULL DEFAULT 0                   -- supplier confirmed participation
);

CREATE INDEX P_S_Project  ON P_S (Project);
CREATE INDEX P_S_Supplier ON P_S (Supplier);


-- ---------------------------------------------------------------------------
-- Lot-drawing tool: named draws, their values, and the saved picks.
-- Values and picks refer to their draw by name; a rename carries the new name
-- into both tables.
-- ---------------------------------------------------------------------------
CREATE TABLE CQ (
    cqName   TEXT    NOT NULL PRIMARY KEY COLLATE NOCASE,  -- upper case, at most 40 GBK bytes
    Sort     INTEGER NOT NULL DEFAULT 0,
    ICON     INTEGER NOT NULL DEFAULT 1,                   -- icon 1..7
    saveMode INTEGER NOT NULL DEFAULT 0                    -- memory mode: saved picks stay drawn across openings
);

CREATE TABLE cqValue (
    cqName  TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,    -- CQ.cqName
    cqValue TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,    -- upper case, at most 40 GBK bytes
    Sort    INTEGER NOT NULL DEFAULT 0,
    UNIQUE (cqName, cqValue)
);

CREATE TABLE cqHistory (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    cqName   TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,   -- CQ.cqName
    cqValue  TEXT    NOT NULL DEFAULT '',                  -- the picked text as it was when drawn
    theTime  TEXT    NOT NULL DEFAULT '',                  -- time of saving
    userName TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,   -- who drew it
    Used     INTEGER NOT NULL DEFAULT 0                    -- saved in memory mode and still counted as drawn
);

CREATE INDEX cqHistory_cqName ON cqHistory (cqName);
