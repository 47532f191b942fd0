/*
 * Renders a TMyString's identity as an XML element, at version 1.
 */
#include "OBJString.h"

void TMyString::writeXML(TStream &stream) const
{
    storeVersion(1);
    writeXMLStartTag(stream, className());
    writeXMLIdentity(stream);
    writeXMLEndTag(stream, className());
}
