#pragma once
// Which database an installation uses, from the [database] section of lanxing.conf:
//
//   engine=sqlcipher      (default) the encrypted file data/zelva.mvd beside the program
//   engine=postgresql     a PostgreSQL database shared by every desk, reached with
//   host=, port=, name=, user=, sslmode=, password_file=
//
// password_file names a file of mode 0600 holding the password on its first line (relative
// to the program's folder); without it libpq's pgpass file applies.
#include "db/connection.h"

namespace db {

Engine installedEngine();
ServerAddress installedServer();
// Opens the installation's database (the file with its key, or the server) and checks that it
// holds this system's tables. Throws DbError with a message for the operator.
void openInstalled(Connection& c);
// A second connection to the installation's database for reading on another thread (long
// statistics): no schema upgrade, no work tables of its own.
void openInstalledReader(Connection& c);
// Which desk this process is: the branch lanxing.conf names ([desk] branch=), under which
// the journal, the visits and the recharges are booked. Start-up calls it before connecting.
void setUpDesk();
// How the operator would name the database in a message: the file, or name@host.
QString installedDatabaseName();

// Another installation, named by its settings file (lanxing.conf of that folder): the file
// data/zelva.mvd beside it with the key it names, or the server it names.
struct Installation {
    QString settingsFile;
    Engine engine = Engine::SQLCipher;
    ServerAddress server;
    QString file;
    QString key;    // empty when the settings name none
    QString name;   // the file, or name@host
};
Installation installationOf(const QString& settingsFile);

} // namespace db
