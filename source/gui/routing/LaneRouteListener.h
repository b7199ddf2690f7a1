#pragma once

// A lane control strip as the band selector sees it: told of every change of the band mode
// or of a routing, from a click or from the host, so that it can name its lane anew.
class LaneRouteListener
{
public:
    virtual ~LaneRouteListener() = default;
    virtual void bndAndRouteChanged() = 0;
};
