// The list lives in the section "Recent File List" of the application's
// settings, one key per entry (File1 is the newest), so it survives restarts.
#include "recent_file_list.h"

#include <QSettings>

#include "resources/resource.h"
#include "resources/strings.h"
#include "settings_names.h"

namespace orvalo::viewer {
namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryKey(int index) {
  return QStringLiteral("File%1").arg(index + 1);
}

}  // namespace

CRecentFileList::CRecentFileList(int size) : m_size(size) {}

void CRecentFileList::ReadList() {
  QSettings settings(kRegistryKey, LoadResString(IDS_APP_TITLE));
  settings.beginGroup(kSection);
  m_paths.clear();
  for (int i = 0; i < m_size; ++i) {
    const QString path = settings.value(EntryKey(i)).toString();
    if (!path.isEmpty() && !m_paths.contains(path)) {
      m_paths.append(path);
    }
  }
}

void CRecentFileList::WriteList() const {
  QSettings settings(kRegistryKey, LoadResString(IDS_APP_TITLE));
  settings.remove(kSection);
  settings.beginGroup(kSection);
  for (int i = 0; i < m_paths.size(); ++i) {
    settings.setValue(EntryKey(i), m_paths[i]);
  }
}

void CRecentFileList::Add(const QString& path) {
  m_paths.removeAll(path);
  m_paths.prepend(path);
  while (m_paths.size() > m_size) {
    m_paths.removeLast();
  }
  WriteList();
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < m_paths.size()) {
    m_paths.removeAt(index);
    WriteList();
  }
}

}  // namespace orvalo::viewer
