#pragma once

#include <QByteArray>

// The SQL text that makes the tables and indexes of a data file (data/schema.sql),
// built into the program.
QByteArray programSchemaText();
