#include "ui/editor/FooterIcons.h"

#define ORVANTIS_SVG(viewBox, body) "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" viewBox "\">" body "</svg>"
#define ORVANTIS_STROKE(width) " fill=\"none\" stroke=\"#000\" stroke-width=\"" width "\""
#define ORVANTIS_ROUND " stroke-linecap=\"round\" stroke-linejoin=\"round\""

const char* const FooterIcons::dot = ORVANTIS_SVG ("0 0 10 10", "<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#000\"/>");

const char* const FooterIcons::spectrum = ORVANTIS_SVG ("0 0 12 12",
    "<path d=\"M2,10 V6 M4.5,10 V3 M7,10 V5 M9.5,10 V8\"" ORVANTIS_STROKE ("1.4") ORVANTIS_ROUND "/>");

const char* const FooterIcons::oscilloscope = ORVANTIS_SVG ("0 0 12 12",
    "<path d=\"M1,6 C2.5,1 4.5,1 6,6 C7.5,11 9.5,11 11,6\"" ORVANTIS_STROKE ("1.4") ORVANTIS_ROUND "/>");

const char* const FooterIcons::waterfall = ORVANTIS_SVG ("0 0 12 12",
    "<path d=\"M2,3 H10 M2,6 H10 M2,9 H10\"" ORVANTIS_STROKE ("1.4") ORVANTIS_ROUND "/>");

const char* const FooterIcons::midSide = ORVANTIS_SVG ("0 0 12 12",
    "<circle cx=\"6\" cy=\"6\" r=\"2\" fill=\"#000\"/>"
    "<path d=\"M2.5,2.5 A5,5 0 0,0 2.5,9.5 M9.5,2.5 A5,5 0 0,1 9.5,9.5\"" ORVANTIS_STROKE ("1.2") ORVANTIS_ROUND "/>");

const char* const FooterIcons::leftRight = ORVANTIS_SVG ("0 0 14 12",
    "<circle cx=\"5\" cy=\"6\" r=\"4\"" ORVANTIS_STROKE ("1.3") "/><circle cx=\"9\" cy=\"6\" r=\"4\"" ORVANTIS_STROKE ("1.3") "/>");

const char* const FooterIcons::transient = ORVANTIS_SVG ("0 0 12 12",
    "<polyline points=\"1,9 3.5,7 5,9 6,2 7,9 8.5,7 11,9\"" ORVANTIS_STROKE ("1.2") ORVANTIS_ROUND "/>");

const char* const FooterIcons::mono = ORVANTIS_SVG ("0 0 12 12", "<circle cx=\"6\" cy=\"6\" r=\"3\" fill=\"#000\"/>");

#define ORVANTIS_SPEAKER "<path d=\"M3,4.5 L4.5,4.5 L6.5,2.5 L6.5,9.5 L4.5,7.5 L3,7.5 Z\" fill=\"#000\"/>"

const char* const FooterIcons::speaker = ORVANTIS_SVG ("0 0 12 12",
    ORVANTIS_SPEAKER "<path d=\"M7.5,4.5 Q8.7,6 7.5,7.5 M8.7,3.2 Q10.5,6 8.7,8.8\"" ORVANTIS_STROKE ("1.0") ORVANTIS_ROUND "/>");

const char* const FooterIcons::speakerMuted = ORVANTIS_SVG ("0 0 12 12",
    ORVANTIS_SPEAKER "<path d=\"M7.8,3.6 L11,8.4 M11,3.6 L7.8,8.4\"" ORVANTIS_STROKE ("1.2") ORVANTIS_ROUND "/>");

const char* const FooterIcons::sidechain = ORVANTIS_SVG ("0 0 12 12",
    "<path d=\"M1,1.6 C4.6,1.6 4.6,6 7.6,6 M1,10.4 C4.6,10.4 4.6,6 7.6,6 M7.6,6 H10.8 M8.6,3.8 L10.8,6 L8.6,8.2\""
    ORVANTIS_STROKE ("1.3") ORVANTIS_ROUND "/>");

const char* const FooterIcons::file = ORVANTIS_SVG ("0 0 12 12",
    "<path d=\"M2.5,1.3 H7.2 L9.5,3.6 V10.7 H2.5 Z\"" ORVANTIS_STROKE ("1.2") " stroke-linejoin=\"round\"/>"
    "<path d=\"M7,1.4 V3.8 H9.4\"" ORVANTIS_STROKE ("1.0") "/>"
    "<path d=\"M4.1,7.6 C4.7,5.9 5.3,9.3 5.9,7.6 C6.4,6.4 6.9,8.6 7.5,7.6\"" ORVANTIS_STROKE ("1.1") " stroke-linecap=\"round\"/>");

const char* const FooterIcons::freeze = ORVANTIS_SVG ("0 0 12 12",
    "<path d=\"M6,0.5 V11.5 M0.5,6 H11.5 M2,2 L10,10 M10,2 L2,10\"" ORVANTIS_STROKE ("1.2") ORVANTIS_ROUND "/>");

const char* const FooterIcons::hold = ORVANTIS_SVG ("0 0 10 12",
    "<path d=\"M2.5,5 V3.5 A2.5,2.5 0 0,1 7.5,3.5 V5\"" ORVANTIS_STROKE ("1.2") " stroke-linecap=\"round\"/>"
    "<rect x=\"1\" y=\"5\" width=\"8\" height=\"6\" rx=\"1\" fill=\"#000\"/>");
