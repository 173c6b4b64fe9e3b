# The export, register and unregister subcommands: they reach the export module and the
# product's objects only through the COM runtime and the registry.
target_sources(lxexport PRIVATE
    src/CQ_DefinitionFile.cpp
    src/CQ_ExportSession.cpp
    src/CQ_HostText.cpp
    src/CQ_ModuleRegistry.cpp
    src/CQ_ProgressSink.cpp
    src/ExportSubcommand.cpp
    src/WizardSubcommand.cpp
    src/RegisterSubcommands.cpp)
target_link_libraries(lxexport PRIVATE LxExportInterface LxProductInterfaces lxcom lxfiles
    PkgConfig::LIBXML2 ${CMAKE_DL_LIBS})
# The modules it registers when the registry lacks them are built with it.
foreach(module LexicorLxExport LexicorProduct)
  if(TARGET ${module})
    add_dependencies(lxexport ${module})
  endif()
endforeach()
