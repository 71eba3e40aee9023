#pragma once
// Where the program keeps its files, and the installation settings.
//
// The program's folder is the folder of the executable, wherever it was started from; the
// environment variable LANXING_HOME names another folder to use in its place.
#include <QString>

namespace paths {
QString home();
QString dataFolder();      // home/data
QString databaseFile();    // home/data/zelva.mvd
QString lockFile();        // home/data/zelva.lock: one process at a time
QString iniFile();         // home/<program name>.INI: the input method
QString installFile();     // home/lanxing.conf: the installation settings
QString manualFile();      // home/readme.htm
} // namespace paths

// Installation settings, kept in lanxing.conf beside the program (an INI-style text file, mode
// 0600). Missing keys take their defaults. The program writes only the database key.
//
//   [database]
//   password=...          the database password; must equal the one the file was created with
//   [backup]
//   exit_folder=...       the folder of the dated copies made at every exit
namespace install {
QString value(const QString& section, const QString& key, const QString& fallback);
QString databasePassword();
// Whether lanxing.conf names a database key (else the built-in one of older databases applies).
bool setsDatabasePassword();
// Sets the database key in lanxing.conf, keeping the rest of the file; written whole, 0600.
bool writeDatabasePassword(const QString& key, QString* error = nullptr);
QString exitBackupFolder();
} // namespace install
