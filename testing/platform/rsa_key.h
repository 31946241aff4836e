/*
 * Gives an RSA key as two runs of XML elements, without an enclosing element. The private part
 * repeats neither modulus nor exponent, so a complete private key takes both strings, and whoever
 * uses them adds the root element.
 */
#pragma once

#include <string>

// The XML elements of a 512-bit key that guards nothing.

namespace quillmoor::test {

inline const std::string kRsaPublicPart =
    "<Modulus>7OC/ieFXPqMguy+xtSChlRkVgjXRd1nILWsk/ec2Vrz5E4v62rPzU6myQ6ZWIp+9ZoNAu6OcXwnipD2YqyLkdw==</Modulus>"
    "<Exponent>AQAB</Exponent>";

inline const std::string kRsaPrivatePart =
    "<P>9xn5gpGnEWjA4oP/yDlm/LheIDedyVWAYG9NtcTHPmM=</P><Q>9WiF2aDZKkOGIuCG0/MpVTvc2J/QQ2DnbB4jU8PDo90=</Q>"
    "<DP>qP9UzF39W0S/lqwchb3sl68ogPRIr+gQMuQsy8JXWm0=</DP><DQ>Mt3HYKSGXsxAMVp4l9X+6zvNOtllQZIEZdSZXfNlycE=</DQ>"
    "<InverseQ>ZAdNDJUsG4jjW/Bu4FCvFoPjlXBPbOVdazBrJnlAzHc=</InverseQ>"
    "<D>mJjUa1OCa7SVAmFgPsntrepB4+cdsKBjB3dNlk+bvtWy68JQdxUSC7/Sk86RcsVON4n+3jHvAPih+EABOYzpaQ==</D>";

}  // namespace quillmoor::test
