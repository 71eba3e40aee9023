#pragma once
// Where the program keeps its files, and the installation settings.
//
// Run from its build folder, the program's folder is the folder of the executable, wherever it
// was started from. Installed (the executable in <prefix>/bin beside <prefix>/share/lanxing),
// it is the user's data folder, ~/.local/share/lanxing, since /usr is not writable and every
// account keeps its own salon. The environment variable LANXING_HOME overrides both.
#include <QString>

namespace paths {
// <prefix>/share/lanxing when the executable in exeDir is an installed one, else empty.
QString shareFolderFor(const QString& exeDir);
QString shareFolder();     // the same for this executable
QString home();
QString dataFolder();      // home/data
QString databaseFile();    // home/data/zelva.mvd
QString lockFile();        // home/data/zelva.lock: one process at a time
QString iniFile();         // home/<program name>.INI: the input method
QString installFile();     // home/lanxing.conf: the installation settings
QString manualFile();      // share/readme.htm when installed, else home/readme.htm
} // namespace paths

// Installation settings, kept in lanxing.conf beside the program (an INI-style text file, mode
// 0600). Missing keys take their defaults. The program writes only the database key.
//
//   [database]
//   password=...          the database password; must equal the one the file was created with
//   [backup]
//   exit_folder=...       the folder of the dated copies made at every exit
//   [desk]
//   branch=...            the branch (门店) this desk belongs to; empty for a salon of one shop
namespace install {
QString value(const QString& section, const QString& key, const QString& fallback);
// The same from another installation's settings file (lanxing --copy-database).
QString valueIn(const QString& file, const QString& section, const QString& key, const QString& fallback);
// The built-in key of databases made before each installation had a key of its own.
QString builtInDatabaseKey();
QString databasePassword();
// Whether lanxing.conf names a database key (else the built-in one of older databases applies).
bool setsDatabasePassword();
// Sets the database key in lanxing.conf, keeping the rest of the file; written whole, 0600.
bool writeDatabasePassword(const QString& key, QString* error = nullptr);
QString exitBackupFolder();
QString deskBranch();
} // namespace install
