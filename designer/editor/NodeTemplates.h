#pragma once

// A new connector or transformer node starts as a copy of the first servlet of its catalogue
// in code order: the servlet strings and, made anew and owned by the node, its connector
// objects (with their fields and methods), methods and parameters, each coded and named after
// the template's code (parameters keep their names).

class TConnector;
class TTransformer;

void copyConnectorTemplate(TConnector &node, const TConnector &source);
void copyTransformerTemplate(TTransformer &node, const TTransformer &source);
