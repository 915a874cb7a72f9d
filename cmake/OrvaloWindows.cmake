# The engine as a Windows DLL: exports by name and by ordinals 1 to 5 from
# Orvalo.def, the C++ runtime linked in so that it needs only kernel32 and the
# C runtime.
target_sources(Orvalo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Orvalo.def)
set_target_properties(Orvalo PROPERTIES PREFIX "" OUTPUT_NAME Orvalo)
target_link_options(Orvalo PRIVATE -static -static-libgcc -static-libstdc++)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The stdcall exports are decorated (Orvalo_Run@8); the .def names them plainly.
  target_link_options(Orvalo PRIVATE -Wl,--enable-stdcall-fixup)
endif()
