# Helpers shared by every folder's CMakeLists.txt.

# Marks a target as a Qt target: moc on, no implicit ASCII conversions, no bare Qt keywords.
function(zarnith_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS)
endfunction()

# zarnith_add_test(NAME name SOURCES ... LIBS ... [QT] [QT_MAIN [DISPLAY_NAME name]])
# One GoogleTest program, registered with CTest on the offscreen platform.
# QT_MAIN: widget tests; the program's main makes one QApplication, with DISPLAY_NAME as
# the application's title (ApplicationTitle.h) when given.
function(zarnith_add_test)
  cmake_parse_arguments(ARG "QT;QT_MAIN" "NAME;DISPLAY_NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest)
  if(ARG_QT_MAIN)
    target_sources(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Widgets)
    if(ARG_DISPLAY_NAME)
      target_compile_definitions(${ARG_NAME} PRIVATE
        ZARNITH_TEST_DISPLAY_NAME="${ARG_DISPLAY_NAME}")
    endif()
  else()
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_QT)
    zarnith_qt_target(${ARG_NAME})
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600)
endfunction()
