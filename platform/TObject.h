#pragma once

// The class library's root object class: the common base of everything a string list line can
// carry as its attached object (model objects, script lines' nodes). It owns nothing; a string
// list never owns the objects attached to its lines.

class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = default;
    TObject &operator=(const TObject &) = default;
    virtual ~TObject() = default;
};
