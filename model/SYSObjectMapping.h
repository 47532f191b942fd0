#pragma once

// The class registry: from a class name as the transaction file stores it to the function that
// makes a new object of that class and reads its data. readObject reads one element of a list.

#include <functional>
#include <map>
#include <memory>
#include <string>

class TPersistentEx;
class TReader;

using ObjectReadFunction = std::unique_ptr<TPersistentEx> (*)(TReader &reader);

// The twelve readable classes, "TBusinessObject" to "TTransformer".
const std::map<std::string, ObjectReadFunction, std::less<>> &SystemObjectMap();

// How deep objects may lie inside one another in a file; deeper ones are refused so that no
// file can exhaust the stack. The designer's own files go three deep.
inline constexpr int MaxObjectNesting = 32;

// Reads a class name, then, when the registry knows it, a new object of that class with its
// data. Null for an unknown name (nothing more is read). Raises ReadError as the filer does,
// and "Invalid property value" for objects nested deeper than MaxObjectNesting; the object
// being read is freed then.
std::unique_ptr<TPersistentEx> readObject(TReader &reader);
