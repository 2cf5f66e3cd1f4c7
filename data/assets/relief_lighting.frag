// One point light on the material maps: offset mapping by the height (alpha of unit 2),
// the tangent-space normal map, the diffuse map or a grey level, and the specular map.
#version 120

uniform sampler2D diffuseMap;
uniform sampler2D normalMap;
uniform sampler2D heightMap;
uniform sampler2D specularMap;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec4 ambientLight;
uniform vec4 renderParams;

varying vec2 texCoord;
varying vec3 lightTangent;
varying vec3 eyeTangent;

const float kReliefDepth = 0.03;  // texture units between the lowest and highest point
const float kShininess = 24.0;

void main()
{
    vec3 eye = normalize(eyeTangent);
    vec3 light = normalize(lightTangent);
    vec2 uv = texCoord;
    if (renderParams.z < -0.5) {
        float height = texture2D(heightMap, uv).a;
        uv += eye.xy * (height - 0.5) * kReliefDepth;
    }
    vec3 normal = vec3(0.0, 0.0, 1.0);
    if (renderParams.y > 0.5)
        normal = normalize(texture2D(normalMap, uv).rgb * 2.0 - 1.0);
    vec3 base = renderParams.x < 0.0 ? texture2D(diffuseMap, uv).rgb : vec3(renderParams.x);
    float diffuse = max(dot(normal, light), 0.0);
    vec3 colour = base * (ambientLight.rgb + lightDiffuse.rgb * diffuse);
    if (renderParams.w < -0.5 && diffuse > 0.0) {
        float highlight = pow(max(dot(normal, normalize(light + eye)), 0.0), kShininess);
        colour += texture2D(specularMap, uv).rgb * lightSpecular.rgb * highlight;
    }
    gl_FragColor = vec4(colour, 1.0);
}
