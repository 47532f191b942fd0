#pragma once

// Model collections read out as plain values, so a test can compare a whole catalogue entry
// with one expected value.

#include <map>
#include <string>
#include <vector>

// The names of a collection's elements, in code order.
template <class Collection> std::vector<std::string> namesOf(const Collection &collection)
{
    std::vector<std::string> names;
    for (const auto &[code, element] : collection)
        names.push_back(element->getName());
    return names;
}

// A parameter collection as code -> name.
template <class Collection>
std::map<std::string, std::string> paramsOf(const Collection &collection)
{
    std::map<std::string, std::string> params;
    for (const auto &[code, param] : collection)
        params[param->getCode()] = param->getName();
    return params;
}
