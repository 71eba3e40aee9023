#pragma once
// A VFS that wraps the platform's own and fails the k-th write, sync or truncate, to prove that
// every write operation survives a failing disk. Never installed by the program; tests opt in.
// SQLCipher encrypts inside the pager, so what passes here is ciphertext. Syncs are counted and
// may fail, but never reach the disk: it simulates failing disks, not power cuts.
namespace db::faultvfs {

inline constexpr const char* kName = "lanxing_fault";

enum class Fault {
    IoError,    // the disk reports an I/O error
    DiskFull,   // the disk is full
};

// Registers the VFS once; with makeDefault every connection opened afterwards goes through it.
void install(bool makeDefault);

// From now on the k-th write, sync or truncate (1-based) fails. A persistent fault keeps failing
// every later one too, as a full disk or a dead disk would; a transient one fails once.
void arm(int k, Fault fault, bool persistent = true);
void disarm();
// Writes, syncs and truncates seen since the last arm() (or since install when never armed).
int operations();
// Whether the armed fault has failed an operation yet.
bool fired();

} // namespace db::faultvfs
