// Options of an attribute (type info, copy and merge behaviour). The stand-in keeps none: the
// class exists so that calls can name it, and a pointer to it is always accepted and ignored.
#pragma once

class GA_AttributeOptions {};
