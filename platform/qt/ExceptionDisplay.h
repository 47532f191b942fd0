#pragma once

// The application's exception display: the last stop of an error that no handler of the
// program reports itself. It shows the error's message in a box (error icon, OK, the
// application's title as caption) through the installed prompter, so tests answer it.

#include <exception>

// A LibraryError shows its message(), any other exception its what().
void showException(const std::exception &error);

// For an exception that is not a std::exception at all.
void showUnknownException();
