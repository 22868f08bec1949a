#pragma once

class QProcess;
class TempStore;

// Another program holding the timetable file for holdMs, then letting go: "write" lets readers read,
// "whole" does not. Under the lock it sets HIDE to "Y", committed when it lets go. Returns once it
// holds the file.
void holdFile(QProcess& holder, const TempStore& file, const char* lock, int holdMs);
