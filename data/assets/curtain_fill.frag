// A plain grey surface lit by one point light.
#version 120

uniform vec4 lightDiffuse;
uniform vec4 ambientLight;

varying vec3 lightTangent;

void main()
{
    float diffuse = max(normalize(lightTangent).z, 0.0);
    gl_FragColor = vec4(vec3(0.5) * (ambientLight.rgb + lightDiffuse.rgb * diffuse), 1.0);
}
