/* Critical sections with the Win32 names and signatures: a recursive lock that
 * one thread may enter several times and must leave as often. */
#ifndef ORVALO_PLATFORM_CRITICAL_SECTION_H
#define ORVALO_PLATFORM_CRITICAL_SECTION_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CRITICAL_SECTION {
  void* lock; /* owned by the stand-in between Initialize and Delete */
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

#ifdef __cplusplus
}
#endif

#endif
