// The recent-file list: the last few paths opened or saved, newest first,
// kept in the user's settings under the application's own section so the
// File menu offers them again in the next session.
#pragma once

#include <QString>
#include <QStringList>

namespace orvalo::viewer {

class CRecentFileList {
 public:
  explicit CRecentFileList(int size);

  // Loads the list from the settings; entries beyond the size are dropped.
  void ReadList();
  // Stores the list in the settings.
  void WriteList() const;

  // Puts the path first, removing an older copy of it, and drops the oldest
  // entry when the list is full. Stores the list.
  void Add(const QString& path);
  // Removes the entry at that index (0 is the newest) and stores the list.
  void Remove(int index);

  const QStringList& Paths() const { return m_paths; }

 private:
  int m_size;
  QStringList m_paths;
};

}  // namespace orvalo::viewer
