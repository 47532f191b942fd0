#pragma once

// Lists of strings in the transaction file: list begin, one string per line, list end.
// Reading appends to the lines already there; no attached objects are stored.

class TReader;
class TStringList;
class TWriter;

void readStringList(TReader &reader, TStringList &lines);
void writeStringList(TWriter &writer, const TStringList &lines);
