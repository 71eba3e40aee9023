#pragma once
// The start-up sequence and the command-line entry.
#include <QString>

int runLanxing(int argc, char** argv);

// Creates data/zelva.mvd beside the program (lanxing --create-database). The initial password
// of "超级用户" is asked twice without echo on a terminal, or read from the first line of
// standard input when that is not a terminal.
int createDatabaseCommand();

// Re-keys data/zelva.mvd (lanxing --change-database-key) with the key given on the first line
// of standard input, or with a new random key when none is given; lanxing.conf then names it.
int changeDatabaseKeyCommand();

// Copies every table of the database of one installation into the new, empty database of
// another (lanxing --copy-database FROM.conf TO.conf), printing the row counts of both sides
// and the journal check of both; 1 on any failure or difference.
int copyDatabaseCommand(const QString& fromSettings, const QString& toSettings);
